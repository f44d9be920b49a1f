// Runs the built tool on fixture directories and checks every byte it
// prints and writes, and its exit status.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "run_tool.h"
#include "temp_dir.h"
#include "workspace.h"

namespace fs = std::filesystem;


// Sigma is gamma over lambda, here 3 / 2 = 1.5. Standard output is compared whole, which fixes the
// order of its parts: file counts, the heading and result of the pair, then the table and the
// closing text.
TEST(EndToEnd, OneNetworkFromListingToResultFile) {
    Workspace w;
    w.pair("net1", "2", "3");
    const ToolRun run = w.run();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, counts(1, 1) + heading("data", "net1") + "Small world property equals 1.5\n" +
                           kTableHead + " net1          1.5\n" + kClosing);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(w.data / "net1_smallWorld.txt"), "1.5\n");
    // The run creates the time log in the directory it is started from and leaves it empty.
    EXPECT_TRUE(fs::exists(w.root.path / "ZNQ_time_log"));
    EXPECT_EQ(fs::file_size(w.root.path / "ZNQ_time_log"), 0u);
}

// Each way of failing to open the directory ends with status 1. Standard output gets the short
// message without a line end, standard error the full diagnostic; where the system's wording
// differs between platforms, a * takes its place.
TEST(EndToEnd, DirectoryThatCannotBeOpened) {
    Workspace w;
    writeFile(w.root.path / "file.txt", "x");
    // One character more than the directory reader accepts in a name.
    const std::string longName(257, 'd');
    struct Case {
        std::vector<std::string> args;
        std::string message;
        std::string diagnostic;
    };
    const Case cases[] = {
        {{}, "can't open (null)", "smallworld: no data directory given (see smallworld --help)\n"},
        {{"no_such_dir"}, "can't open no_such_dir", "smallworld: can't open no_such_dir: *\n"},
        {{""}, "can't open ", "smallworld: can't open : No such file or directory\n"},
        {{"file.txt"}, "can't open file.txt", "smallworld: can't open file.txt: *\n"},
        {{longName}, "can't open " + longName, "smallworld: can't open " + longName + ": *\n"},
    };
    for (const auto& [args, message, diagnostic] : cases) {
        // The cases share one workspace. Without this removal, a log left by an earlier case would
        // satisfy the last check of the loop.
        fs::remove(w.root.path / "ZNQ_time_log");
        const ToolRun run = w.run(args);
        EXPECT_EQ(run.status, 1) << message;
        EXPECT_EQ(run.out, message);
        EXPECT_TRUE(linesMatch(run.err, diagnostic)) << message;
        EXPECT_TRUE(fs::exists(w.root.path / "ZNQ_time_log")) << message;
    }
}

TEST(EndToEnd, EmptyDirectoryWarnsAndPrintsAnEmptyTable) {
    Workspace w;
    // The name belongs to neither kind, so the file is not counted, and both warnings about a
    // missing kind appear. That is still a success with status 0.
    writeFile(w.data / "readme.markdown", "x");
    const ToolRun run = w.run({"data"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, counts(0, 0) + kTableHead + kClosing);
    EXPECT_EQ(run.err, kLackLambda + kLackGamma);
    EXPECT_EQ(w.names(), std::vector<std::string>{"readme.markdown"});
}

TEST(EndToEnd, FilesWithoutAPartnerAreReported) {
    Workspace w;
    w.pair("net1", "2", "3");
    // Names are paired with regard to case, so "Net2" and "net2" stay apart and each file is
    // reported as lacking its partner. The counts of 2 and 2 include these files; only net1
    // reaches the table.
    writeFile(w.data / "Net2_lambda.txt", "1");
    writeFile(w.data / "net2_gamma.txt", "1");
    const ToolRun run = w.run();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              counts(2, 2) +
                  "1 files within lambda value can't be used to calculate the small world property "
                  "because of default corresponding clustering coefficient ratio(gamma value) files\n"
                  " These files are as follows:\n"
                  "No.1  name: Net2_lambda.txt  \n"
                  "1 files within gamma value can't be used to calculate the small world property "
                  "because of default corresponding  characteristic length path(lambda value) files\n"
                  " These files are as follows:\n"
                  "No.1  name:  net2_gamma.txt  \n" +
                  heading("data", "net1") + "Small world property equals 1.5\n" + kTableHead +
                  " net1          1.5\n" + kClosing);
}

// Just the missing kind is warned about. The report of the lone file is followed directly by the
// table head and the closing text, which shows that no pair was evaluated.
TEST(EndToEnd, OnlyOneKindPresent) {
    Workspace w;
    writeFile(w.data / "a_lambda.txt", "1");
    ToolRun run = w.run();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, kLackGamma);
    EXPECT_EQ(run.out.substr(0, counts(1, 0).size()), counts(1, 0));
    EXPECT_NE(run.out.find("No.1  name: a_lambda.txt  \n" + kTableHead + kClosing), std::string::npos);
}

TEST(EndToEnd, ManyNetworksBeyond128OfEachKind) {
    Workspace w;
    const int networks = 300;
    for (int k = 0; k < networks; ++k) {
        // Gamma is twice lambda for each k, for instance 8 over 4 for k = 3, so all results are 2
        // whatever the order of evaluation.
        w.pair("sub-" + std::to_string(k), std::to_string(k + 1), std::to_string(2 * (k + 1)));
    }
    const ToolRun run = w.run();
    EXPECT_EQ(run.status, 0);
    // Only the counts are compared at a fixed place; the networks after them follow the directory
    // listing, whose order the test can't know.
    EXPECT_EQ(run.out.substr(0, counts(networks, networks).size()), counts(networks, networks));
    EXPECT_EQ(run.err, "");
    for (int k = 0; k < networks; ++k) {
        const std::string stem = "sub-" + std::to_string(k);
        EXPECT_EQ(readFile(w.data / (stem + "_smallWorld.txt")), "2\n") << stem;
        // The line break and blank before the stem, and the blanks after it, make this match a
        // whole table row: "sub-1" can't be found inside the row of "sub-10".
        EXPECT_NE(run.out.find("\n " + stem + "          2\n"), std::string::npos) << stem;
    }
}

// The directory is joined as typed, so the paths in the heading hold two separators in a row. The
// system reads such a path like one with a single separator, and the result 1 / 4 still lands in
// the data directory.
TEST(EndToEnd, TrailingSeparatorGivesTwoSeparators) {
    Workspace w;
    w.pair("net1", "4", "1");
    const std::string dir = std::string("data") + toolSeparator();
    const ToolRun run = w.run({dir});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(heading(dir, "net1")), std::string::npos) << run.out;
    EXPECT_EQ(readFile(w.data / "net1_smallWorld.txt"), "0.25\n");
}

TEST(EndToEnd, ResultStemsAndTheNumberFormat) {
    Workspace w;
    // Paired by the key "a"; the result is named after the stem "a_lambda_b".
    writeFile(w.data / "a_lambda_b_lambda.txt", "1e-7");
    // 1.5 / 1e-7 is 1.5e7, which is printed with three exponent digits as 1.5e+007. The heading
    // line, the table and the result file must all use this form.
    writeFile(w.data / "a_gamma.txt", "1.5");
    const ToolRun run = w.run();
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Small world property equals 1.5e+007\n"), std::string::npos);
    EXPECT_NE(run.out.find(kTableHead + " a_lambda_b          1.5e+007\n" + kClosing), std::string::npos);
    EXPECT_EQ(readFile(w.data / "a_lambda_b_smallWorld.txt"), "1.5e+007\n");
}

TEST(EndToEnd, ResultFilesAreReplacedWhole) {
    Workspace w;
    w.pair("net1", "3", "1");
    // Longer than the new result, so any part of it left behind after writing would show up in the
    // comparison.
    writeFile(w.data / "net1_smallWorld.txt", "an older, longer result\r\n");
    writeFile(w.root.path / "elsewhere.txt", "keep");
    w.pair("net2", "1", "2");
    // The result name is a link to a file outside the data directory. The run must put a regular
    // file in place of the link; writing through it would destroy "elsewhere.txt".
    fs::create_symlink(w.root.path / "elsewhere.txt", w.data / "net2_smallWorld.txt");
    const ToolRun run = w.run();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readFile(w.data / "net1_smallWorld.txt"), "0.333333\n");
    EXPECT_FALSE(fs::is_symlink(w.data / "net2_smallWorld.txt"));
    EXPECT_EQ(readFile(w.data / "net2_smallWorld.txt"), "2\n");
    EXPECT_EQ(readFile(w.root.path / "elsewhere.txt"), "keep");
}

TEST(EndToEnd, AResultFileThatCannotBeWritten) {
    Workspace w;
    w.pair("a", "1", "2");
    w.pair("b", "1", "3");
    // A directory holds the name of the first result, so that file can't be written, although the
    // value itself is computed.
    fs::create_directory(w.data / "a_smallWorld.txt");
    const ToolRun run = w.run();
    // Status 3 tells this from a bad input file, which gives 2. The run does not stop here: the
    // table is printed to its closing text and the result of "b" is written.
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out.substr(run.out.size() - kClosing.size()), kClosing);
    EXPECT_TRUE(linesMatch(run.err, "smallworld: can't write " + joined("data", "a_smallWorld.txt") + ": *\n"));
    EXPECT_EQ(readFile(w.data / "b_smallWorld.txt"), "3\n");
    // The exact list of names also shows that the failed write leaves no temporary file behind.
    EXPECT_EQ(w.names(), (std::vector<std::string>{"a_gamma.txt", "a_lambda.txt", "a_smallWorld.txt",
                                                   "b_gamma.txt", "b_lambda.txt", "b_smallWorld.txt"}));
}

// By default the first unusable input ends the run with status 2, before the table is printed and
// before a result file is written. Both kinds of fault are covered: a file that can't be opened,
// and one whose content is no number.
TEST(EndToEnd, EarlyStopAtAFileThatCannotBeUsed) {
    struct Case {
        const char* what;
        std::function<void(Workspace&)> spoil;  // makes net "bad" unusable
        std::string line;
        std::string diagnostic;
    };
    const Case cases[] = {
        {"lambda file is a directory",
         [](Workspace& w) {
             // A directory with a fitting name is still counted and paired like a file; it fails
             // only when its value is to be read.
             fs::create_directory(w.data / "bad_lambda.txt");
             writeFile(w.data / "bad_gamma.txt", "1");
         },
         "Can't open\t" + joined("data", "bad_lambda.txt"),
         "smallworld: can't open " + joined("data", "bad_lambda.txt") + ": *"},
        {"gamma file is a FIFO",
         [](Workspace& w) {
             // A plain blocking open of a FIFO waits until a writer comes, and none does here. The
             // tool has to refuse it as something it can't open instead of hanging.
             writeFile(w.data / "bad_lambda.txt", "1");
             ::mkfifo((w.data / "bad_gamma.txt").c_str(), 0644);
         },
         "Can't open\t" + joined("data", "bad_gamma.txt"),
         "smallworld: can't open " + joined("data", "bad_gamma.txt") + ": *"},
        {"gamma file holds no number", [](Workspace& w) { w.pair("bad", "1", "n/a\n"); },
         "Can't read a number from\t" + joined("data", "bad_gamma.txt"),
         "smallworld: can't read a number from " + joined("data", "bad_gamma.txt") + ": no number"},
        {"lambda file is empty", [](Workspace& w) { w.pair("bad", "", "1"); },
         "Can't read a number from\t" + joined("data", "bad_lambda.txt"),
         "smallworld: can't read a number from " + joined("data", "bad_lambda.txt") + ": empty file"},
    };
    for (const Case& c : cases) {
        Workspace w;
        c.spoil(w);
        const ToolRun run = w.run();
        EXPECT_EQ(run.status, 2) << c.what;
        // The output ends with the failure line right after the heading; table and closing text
        // are missing.
        EXPECT_EQ(run.out, counts(1, 1) + heading("data", "bad") + c.line + "\n") << c.what;
        // The path is what follows the tab in the failure line, and the stop message has to name
        // the same one.
        const std::string stoppedAt = c.line.substr(c.line.find('\t') + 1);
        EXPECT_TRUE(linesMatch(run.err, c.diagnostic + "\nsmallworld: stopped at " + stoppedAt +
                                            "; no result file was written (--keep-going evaluates the "
                                            "other pairs)\n"))
            << c.what;
        // The two spoiled inputs are the only entries left in the data directory.
        EXPECT_EQ(w.names().size(), 2u) << c.what << ": no result file";
    }
}

TEST(EndToEnd, TimeLogIsOpenedForAppendingAndNeverWritten) {
    // One run that succeeds, one whose data directory is gone and one that stops at a bad value,
    // so the log is checked on each of these ways out.
    const std::vector<std::function<void(Workspace&)>> runs = {
        [](Workspace& w) { w.pair("ok", "1", "2"); },
        [](Workspace& w) { fs::remove(w.data); },
        [](Workspace& w) { w.pair("bad", "x", "2"); },
    };
    for (const auto& prepare : runs) {
        Workspace w;
        prepare(w);
        // The log exists before the run; opening it in a way that truncates would lose this
        // content.
        writeFile(w.root.path / "ZNQ_time_log", "earlier content\n");
        w.run();
        EXPECT_EQ(readFile(w.root.path / "ZNQ_time_log"), "earlier content\n");
    }

    // A time log that cannot be opened changes nothing.
    Workspace w;
    w.pair("net1", "2", "3");
    // A directory in the log's place makes opening it fail, even for a user with all permissions.
    fs::create_directory(w.root.path / "ZNQ_time_log");
    const ToolRun run = w.run();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(w.data / "net1_smallWorld.txt"), "1.5\n");
}

TEST(EndToEnd, HelpAndVersion) {
    Workspace w;
    for (const char* option : {"-h", "--help"}) {
        const ToolRun run = w.run({option});
        EXPECT_EQ(run.status, 0) << option;
        // Searching backwards from position 0 can match only at the very start, so this compares a
        // prefix.
        EXPECT_EQ(run.out.rfind("Usage: smallworld [OPTION]... DATA_DIR...\n", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("  -k, --keep-going"), std::string::npos);
        EXPECT_EQ(run.err, "");
    }
    const ToolRun version = w.run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "smallworld " SMALLWORLD_VERSION "\n");
    // Checked before the runs below, which do open a data directory and with it the time log.
    EXPECT_FALSE(fs::exists(w.root.path / "ZNQ_time_log")) << "no run took place";

    // Options come before the first data directory; a directory named like
    // one is reached through a path or after "--".
    fs::create_directory(w.root.path / "--help");
    // The path does not begin with a dash, so it is taken as a directory. That directory is empty,
    // hence the output that starts with 0 files.
    const ToolRun dir = w.run({std::string(".") + toolSeparator() + "--help"});
    EXPECT_EQ(dir.status, 0);
    EXPECT_EQ(dir.out.rfind("0 files within lambda value", 0), 0u) << dir.out;
    EXPECT_EQ(w.run({"--", "--help"}).out.rfind("0 files within lambda value", 0), 0u);
}

// The example in the README is what the tool prints on examples/pipeline.
// The order of the networks follows the directory listing, which differs
// from one file system to another, so the lines are compared as a set.
TEST(EndToEnd, ReadmeExampleIsCurrent) {
    // The source directory is set when the tests are built, so the README and the example files
    // are found wherever the test is started.
    const fs::path source(SMALLWORLD_SOURCE_DIR);
    const std::string readme = readFile(source / "README.md");
    const std::string start = "```console\n$ smallworld pipeline\n";
    const std::size_t begin = readme.find(start);
    ASSERT_NE(begin, std::string::npos) << "README.md shows no example run";
    // The search starts behind the opening line, or it would find the opening fence again.
    const std::size_t end = readme.find("```", begin + start.size());
    std::string shown = readme.substr(begin + start.size(), end - begin - start.size());
    // A Windows build joins the paths with its own separator.
    for (std::size_t at = 0; (at = shown.find("pipeline/", at)) != std::string::npos; ++at) {
        // "pipeline" has 8 letters, so the separator after it sits at offset 8 from the match.
        shown[at + 8] = toolSeparator();
    }

    Workspace w;
    // The run writes result files beside its inputs; working on a copy keeps them out of the
    // source tree.
    fs::copy(source / "examples" / "pipeline", w.root.path / "pipeline");
    const ToolRun run = w.run({"pipeline"});
    EXPECT_EQ(run.status, 0);
    // Splits at line ends and sorts. Repeated lines are kept, so a line printed once too often
    // still fails the comparison.
    auto lines = [](const std::string& text) {
        std::vector<std::string> all;
        std::size_t from = 0;
        for (std::size_t to; (to = text.find('\n', from)) != std::string::npos; from = to + 1) {
            all.push_back(text.substr(from, to - from));
        }
        std::sort(all.begin(), all.end());
        return all;
    };
    // A console shows both streams together, so the README's text holds the warnings too. How the
    // two were interleaved does not matter once the lines are sorted.
    EXPECT_EQ(lines(run.err + run.out), lines(shown));
}

TEST(EndToEnd, ValueFilesAsAnalysisToolsWriteThem) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string lambda;
        std::string gamma;
        std::string sigma;
    };
    // The s suffix keeps the NUL bytes of the UTF-16 text, where a plain literal would end at the
    // first one. The literals are split because an escape takes in the digits after it: "\0"
    // directly followed by "5" would be the single character "\05". That file reads as 1.5, and 3
    // / 1.5 gives 2.
    const Case cases[] = {
        {"PowerShell's UTF-16 with CR LF, and a UTF-8 byte-order mark",
         "\xFF\xFE" "1\0.\0" "5\0\r\0\n\0"s, "\xEF\xBB\xBF" "3\r\n", "2"},
        {"an infinite path length", "inf\n", "1.5", "0"},
        {"-Infinity", "-Infinity", "2", "-0"},
        {"inf over inf", "Inf", "INF", "-nan"},
        {"nan", "1", "NaN\n", "nan"},
    };
    for (const Case& c : cases) {
        Workspace w;
        w.pair("n", c.lambda, c.gamma);
        const ToolRun run = w.run();
        // Infinite and NaN values count as results, not as faults: the run succeeds, stays silent
        // on standard error and writes them out. The sign is kept as well, so 2 over -Infinity is
        // -0.
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_EQ(run.err, "") << c.what;
        EXPECT_EQ(run.out, counts(1, 1) + heading("data", "n") + "Small world property equals " + c.sigma +
                               "\n" + kTableHead + " n          " + c.sigma + "\n" + kClosing)
            << c.what;
        EXPECT_EQ(readFile(w.data / "n_smallWorld.txt"), c.sigma + "\n") << c.what;
    }

    // Text that would otherwise be read as a wrong number is no number: a
    // decimal comma (not 1), UTF-16 without a byte-order mark (not 1 or none).
    const std::pair<std::string, std::string> refused[] = {
        {"1,077352\n", "decimal comma"},
        {std::string("1\0" "2\0.\0" "5\0", 8), "NUL byte: not text (UTF-16 without a byte-order mark?)"},
        {std::string("\0" "1\0" "2\0.\0" "5", 8), "NUL byte: not text (UTF-16 without a byte-order mark?)"},
    };
    // The two UTF-16 texts spell "12.5" as 4 characters of 2 bytes, and the explicit length 8
    // carries their NUL bytes into the string. Reading up to the first NUL would yield 1 for the
    // first and nothing for the second.
    for (const auto& [lambda, reason] : refused) {
        Workspace w;
        w.pair("n", lambda, "2");
        const ToolRun run = w.run();
        EXPECT_EQ(run.status, 2) << reason;
        EXPECT_EQ(run.out, counts(1, 1) + heading("data", "n") + "Can't read a number from\t" +
                               joined("data", "n_lambda.txt") + "\n");
        EXPECT_EQ(run.err, "smallworld: can't read a number from " + joined("data", "n_lambda.txt") + ": " +
                               reason + "\n" + stopLine(joined("data", "n_lambda.txt")));
    }
}

// Reading ahead and writing side by side change nothing that a user sees:
// the run equals the same run with one file operation at a time, also where
// it fails early, in the middle or late.
TEST(EndToEnd, OverlappedFileWorkChangesNothing) {
    // Puts names and contents of the data directory into one string, so that two workspaces
    // compare in one step. A directory has no content to read and is marked instead.
    const auto snapshot = [](const Workspace& w) {
        std::string files;
        for (const std::string& name : w.names()) {
            files += name + "=" + (fs::is_directory(w.data / name) ? "(directory)" : readFile(w.data / name)) + "|";
        }
        return files;
    };
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // These are positions in the order of creation, the k of the loop below, not the numbers
        // in the networks' names.
        std::vector<int> badValues;   // networks whose gamma file holds no number
        std::vector<int> lockedResults;  // networks whose result name is taken by a directory
    };
    const Case cases[] = {
        {"every pair good", {"data"}, {}, {}},
        {"a stop early", {"data"}, {3}, {}},
        {"a stop in the middle", {"data"}, {150}, {}},
        {"a stop late", {"data"}, {298}, {}},
        {"keep going past failures early, in the middle and late", {"-k", "data"}, {0, 151, 299}, {}},
        {"result files not written early, in the middle and late", {"data"}, {}, {1, 140, 297}},
    };
    for (const Case& c : cases) {
        std::string seen[2];
        ToolRun runs[2];
        // Each mode gets a workspace of its own, filled alike; results left by the first run would
        // otherwise hide what the second fails to write.
        for (int mode = 0; mode < 2; ++mode) {
            Workspace w;
            for (int k = 0; k < 300; ++k) {
                // 7919 shares no factor with 1000, so the 300 names are distinct, and they jump
                // about: k = 1 gives sub-919, k = 2 gives sub-838. Names therefore do not sort in
                // the order of creation.
                const std::string net = "sub-" + std::to_string(k * 7919 % 1000);
                const bool bad = std::find(c.badValues.begin(), c.badValues.end(), k) != c.badValues.end();
                // Lambda runs from 1 to 13 and is never 0, so the good pairs all have finite
                // results.
                w.pair(net, std::to_string(k % 13 + 1), bad ? "n/a" : std::to_string(k));
                if (std::find(c.lockedResults.begin(), c.lockedResults.end(), k) != c.lockedResults.end()) {
                    fs::create_directory(w.data / (net + "_smallWorld.txt"));
                }
            }
            ToolSetup setup;
            // The variable sets how many file operations may overlap: one at a time for the
            // reference run, up to 32 for the run compared with it.
            setup.environment = {{"SMALLWORLD_THREADS", mode == 0 ? "1" : "32"}};
            runs[mode] = runTool(c.args, w.root.path.string(), setup);
            seen[mode] = snapshot(w);
        }
        EXPECT_EQ(runs[1].status, runs[0].status) << c.what;
        EXPECT_EQ(runs[1].out, runs[0].out) << c.what;
        EXPECT_EQ(runs[1].err, runs[0].err) << c.what;
        EXPECT_EQ(seen[1], seen[0]) << c.what;
    }
}
