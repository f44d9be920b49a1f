// The command line of batch runs, end to end: --keep-going, --table, several
// data directories, and options told from directories.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <thread>

#include "workspace.h"

namespace fs = std::filesystem;

namespace {

// Matches whole lines only. The line feed put in front lets the first line match like the others,
// so "b" is not found in "ab\n". A last line without its line feed does not match.
bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// Returns the last line with its line feed. The search starts at the second to last character to
// step over the final line feed: in "x\ny\n" it starts at index 2, finds the break at 1 and
// returns "y\n". Text of a single line has no earlier break and comes back whole.
std::string lastLine(const std::string& text) {
    const std::size_t start = text.rfind('\n', text.size() - 2);
    return text.substr(start == std::string::npos ? 0 : start + 1);
}

}  // namespace

// Both spellings of the option get a fresh workspace, so result files of the first round cannot
// satisfy the checks of the second. Pairs a and d are good, b and c fail in different ways.
TEST(CommandLine, KeepGoingEvaluatesEveryOtherPair) {
    for (const char* option : {"-k", "--keep-going"}) {
        SCOPED_TRACE(option);
        Workspace w;
        w.pair("a", "1", "2");
        w.pair("b", "", "1");      // an empty lambda file
        writeFile(w.data / "c_lambda.txt", "1");
        fs::create_directory(w.data / "c_gamma.txt");  // a gamma "file" that is a directory
        w.pair("d", "1", "4");
        // An older result for the pair that will be skipped, to show that the run neither replaces
        // nor removes it.
        writeFile(w.data / "b_smallWorld.txt", "old\n");
        const ToolRun run = w.run({option, "data"});
        // The status still reports the two skipped pairs, although a and d are evaluated and
        // written.
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(hasLine(run.out, "Can't read a number from\t" + joined("data", "b_lambda.txt")));
        EXPECT_TRUE(hasLine(run.out, "Can't open\t" + joined("data", "c_gamma.txt")));
        EXPECT_TRUE(hasLine(run.out, " a          2"));
        EXPECT_TRUE(hasLine(run.out, " d          4"));
        EXPECT_EQ(run.out.find(" b   "), std::string::npos) << "a skipped pair is not in the table";
        // Skipped pairs do not cut the report short: standard output still ends in the usual
        // closing text.
        EXPECT_EQ(run.out.substr(run.out.size() - kClosing.size()), kClosing);
        EXPECT_TRUE(hasLine(run.err, "smallworld: can't read a number from " + joined("data", "b_lambda.txt") +
                                         ": empty file"));
        // Only the start is compared, since the reason after the colon is left open here.
        EXPECT_NE(run.err.find("smallworld: can't open " + joined("data", "c_gamma.txt") + ": "),
                  std::string::npos);
        EXPECT_EQ(run.err.find("stopped at"), std::string::npos);
        // b and c out of a, b, c and d. The count has to be the last thing on standard error,
        // after the messages for the single pairs.
        EXPECT_EQ(lastLine(run.err), "smallworld: 2 of 4 pairs in data could not be evaluated\n");
        EXPECT_EQ(readFile(w.data / "a_smallWorld.txt"), "2\n");
        EXPECT_EQ(readFile(w.data / "d_smallWorld.txt"), "4\n");
        EXPECT_EQ(readFile(w.data / "b_smallWorld.txt"), "old\n") << "nothing is deleted";
        EXPECT_FALSE(fs::exists(w.data / "c_smallWorld.txt"));
    }
    // A skipped pair and a result that cannot be written: the higher status.
    Workspace w;
    w.pair("a", "1", "2");
    w.pair("b", "x", "1");
    // A directory in the place of a's result file makes that write fail, which is status 3. The
    // unreadable lambda of b alone would give 2.
    fs::create_directory(w.data / "a_smallWorld.txt");
    EXPECT_EQ(w.run({"-k", "data"}).status, 3);
}

TEST(CommandLine, ATableOfEveryNetworkAcrossDataDirectories) {
    Workspace w;
    const fs::path one = w.root.path / "one";
    const fs::path two = w.root.path / "two";
    fs::create_directory(one);
    fs::create_directory(two);
    writeFile(one / "a_lambda.txt", "0.1");
    writeFile(one / "a_gamma.txt", "1e7");
    // z has no gamma file and y_extra no lambda file. The second name also shows that a gamma
    // file's network runs up to its last underscore.
    writeFile(one / "z_lambda.txt", "1");
    writeFile(one / "y_extra_gamma.txt", "1");
    // The gamma of q is no number, so without --keep-going the run over "two" stops there.
    for (const auto& [net, gamma] : {std::pair{"p", "1"}, {"q", "x"}, {"r", "3"}}) {
        writeFile(two / (std::string(net) + "_lambda.txt"), "1");
        writeFile(two / (std::string(net) + "_gamma.txt"), gamma);
    }
    // The missing directory stands between two that exist, to show that the runs after it still
    // take place. It counts as status 1, the fault at q as 2.
    const ToolRun run = w.run({"--table", "t.tsv", "one", "missing", "two"});
    EXPECT_EQ(run.status, 2) << "the highest status of the runs";

    // Each directory gets its whole report, in the order given.
    const std::size_t missing = run.out.find("\ncan't open missing\n");
    ASSERT_NE(missing, std::string::npos) << run.out;
    // A path that is not found gives npos, which is not less than missing, so this also fails when
    // the report of "one" is absent.
    EXPECT_LT(run.out.find(joined("one", "a_lambda.txt")), missing);
    // 20 is the length of the text searched for above: two line feeds and the 18 characters of
    // "can't open missing". The report of "two" must start right after it, with three lambda and
    // three gamma files.
    EXPECT_EQ(run.out.compare(missing + 20, counts(3, 3).size(), counts(3, 3)), 0) << run.out;
    // The result file writes the exponent with three digits, while the table below has 1e+08 for
    // the same number.
    EXPECT_EQ(readFile(one / "a_smallWorld.txt"), "1e+008\n");

    // In "two" the run stopped at q: the pairs before it were evaluated but
    // not written, those after it not evaluated.
    const std::size_t stop = run.out.find(heading("two", "q"));
    ASSERT_NE(stop, std::string::npos);
    // The test does not assume in which order the pairs are evaluated, but reads it from the
    // headings in the output. If the order is p, q, r, then p has its values and "not written" and
    // r is "not evaluated"; if q comes first, both are "not evaluated". A network without a
    // heading gives npos and so counts as after the stop.
    const auto rowOf = [&](const std::string& net, const std::string& values) {
        const bool before = run.out.find(heading("two", net)) < stop;
        return "two\t" + net + "\t" + (before ? values + "\tnot written" : "\t\t\tnot evaluated") + "\n";
    };
    // Rows are sorted by network within a directory, and the directories keep the order of the
    // command line. "missing" adds no row, and q keeps the lambda that was read before its gamma
    // failed.
    EXPECT_EQ(readFile(w.root.path / "t.tsv"),
              "directory\tnetwork\tlambda\tgamma\tsigma\tstatus\n"
              "one\ta\t0.1\t1e+07\t1e+08\tok\n"
              "one\ty_extra\t\t\t\tno lambda file\n"
              "one\tz\t\t\t\tno gamma file\n" +
                  rowOf("p", "1\t1\t1") + "two\tq\t1\t\t\tno number in gamma file\n" + rowOf("r", "1\t3\t3"));

    // With --keep-going, written as --table=FILE.
    const ToolRun kept = w.run({"--table=t.tsv", "-k", "two"});
    EXPECT_EQ(kept.status, 2);
    // The table of the first run is replaced, not added to: the rows of "one" are gone.
    EXPECT_EQ(readFile(w.root.path / "t.tsv"),
              "directory\tnetwork\tlambda\tgamma\tsigma\tstatus\n"
              "two\tp\t1\t1\t1\tok\n"
              "two\tq\t1\t\t\tno number in gamma file\n"
              "two\tr\t1\t3\t3\tok\n");
}

TEST(CommandLine, ATableThatCannotBeWritten) {
    Workspace w;
    w.pair("n", "1", "2");
    const ToolRun run = w.run({"--table", joined("nowhere", "t.tsv"), "data"});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(linesMatch(run.err, "smallworld: can't write " + joined("nowhere", "t.tsv") + ": *\n"));
    // A table that cannot be written does not cost the results: the pair's own file is there all
    // the same.
    EXPECT_EQ(readFile(w.data / "n_smallWorld.txt"), "2\n");
}

TEST(CommandLine, ARunThatListedNoDirectoryLeavesTheTableAlone) {
    // No directory at all, one missing and two missing. In all three nothing was listed, so the
    // earlier table must survive with its text unchanged.
    for (const std::vector<std::string>& dirs : {std::vector<std::string>{}, {"missing"}, {"missing", "gone"}}) {
        Workspace w;
        writeFile(w.root.path / "keep.tsv", "earlier table\n");
        std::vector<std::string> args = {"-k", "--table", "keep.tsv"};
        args.insert(args.end(), dirs.begin(), dirs.end());
        const ToolRun run = w.run(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(readFile(w.root.path / "keep.tsv"), "earlier table\n") << dirs.size();
    }
    // One directory listed is a table, rows of the missing one or not.
    Workspace w;
    w.pair("n", "1", "2");
    writeFile(w.root.path / "keep.tsv", "earlier table\n");
    // The missing directory still sets the status to 1, but "data" was listed, and that is enough
    // for the old table to be replaced.
    EXPECT_EQ(w.run({"--table", "keep.tsv", "missing", "data"}).status, 1);
    EXPECT_EQ(readFile(w.root.path / "keep.tsv"),
              "directory\tnetwork\tlambda\tgamma\tsigma\tstatus\ndata\tn\t1\t2\t2\tok\n");
}

TEST(CommandLine, TheTableGoesWhereItsNameLeads) {
    const std::string table = "directory\tnetwork\tlambda\tgamma\tsigma\tstatus\ndata\tn\t1\t2\t2\tok\n";
    // "-": standard output, after the report.
    {
        Workspace w;
        w.pair("n", "1", "2");
        const ToolRun run = w.run({"--table", "-", "data"});
        EXPECT_EQ(run.status, 0);
        // The whole output is compared, so the table has to follow the closing text directly, with
        // nothing between them.
        EXPECT_EQ(run.out, counts(1, 1) + heading("data", "n") + "Small world property equals 2\n" + kTableHead +
                               " n          2\n" + kClosing + table);
        EXPECT_FALSE(fs::exists(w.root.path / "-"));
    }
#ifndef _WIN32
    // The preprocessor check covers the system the test is built for; this one asks which
    // separator the tool itself uses. Links, FIFOs and devices are tried only with a tool that
    // takes '/'.
    if (toolSeparator() == '/') {
        // A link to a file: the file is replaced, the link stays a link.
        Workspace w;
        w.pair("n", "1", "2");
        fs::create_directory(w.root.path / "tables");
        writeFile(w.root.path / "tables" / "real.tsv", "old\n");
        fs::create_symlink("tables/real.tsv", w.root.path / "link.tsv");
        EXPECT_EQ(w.run({"--table", "link.tsv", "data"}).status, 0);
        // Renaming a new file onto link.tsv itself would turn the link into a plain file and leave
        // real.tsv with its old text.
        EXPECT_TRUE(fs::is_symlink(w.root.path / "link.tsv"));
        EXPECT_EQ(readFile(w.root.path / "tables" / "real.tsv"), table);

        // A FIFO is written into, with no temporary beside it.
        const fs::path fifo = w.root.path / "fifo";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        std::string read;
        // Opening a FIFO to read blocks until someone opens it to write, and the other way round,
        // so the reader needs its own thread and must be started before the tool runs.
        std::thread reader([&] { read = readFile(fifo); });
        EXPECT_EQ(w.run({"--table", "fifo", "data"}).status, 0);
        // If the tool never opened the FIFO, the reader is still waiting, and this brief opening
        // for writing releases it so that join cannot hang. If the reader is already done, the
        // non-blocking open fails at once and there is nothing to close.
        const int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // were it never opened
        if (unblock >= 0) {
            ::close(unblock);
        }
        // The join must come before the comparison, because the thread writes to read.
        reader.join();
        EXPECT_EQ(read, table);
        // A device likewise.
        EXPECT_EQ(w.run({"--table", "/dev/null", "data"}).status, 0);
        // A tool that renamed a temporary file onto the device would have left a regular file
        // here.
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }
#endif
}

// Options anywhere, as GNU tools take them; "--" ends them.
TEST(CommandLine, OptionsAnywhereAndDashDashEndsThem) {
    const std::string tryHelp = "Try 'smallworld --help' for more information.\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // lines; a line ending in '*' takes any rest
        bool runsData;    // data/ is evaluated
        bool runsDashK;  // the directory named "-k" is evaluated
    };
    // A usage error stops the tool before any directory is evaluated, even where "data" is named
    // correctly. A directory that cannot be opened also gives 1, but the others are still run.
    // After "--", "-k" is a directory; before it, giving the option twice does no harm.
    const Case cases[] = {
        {{"-v", "data"}, 1, "smallworld: unknown option '-v'\n" + tryHelp, false, false},
        {{"-k", "--tabel=x", "data"}, 1, "smallworld: unknown option '--tabel=x'\n" + tryHelp, false, false},
        {{"--table"}, 1, "smallworld: option '--table' needs a file name\n" + tryHelp, false, false},
        {{"--table=", "data"}, 1, "smallworld: option '--table' needs a file name\n" + tryHelp, false, false},
        {{"--table", "data", "data"}, 1,
         "smallworld: option '--table' needs a file name, not the directory data\n" + tryHelp, false, false},
        {{"--", "-k"}, 0, "", false, true},
        {{"-k", "--", "-k"}, 0, "", false, true},
        {{"-k", "-k", "data"}, 0, "", true, false},
        {{"data", "-k"}, 0, "", true, false},
        {{"data", "--", "-k"}, 0, "", true, true},
        {{"nowhere", "data"}, 1, "smallworld: can't open nowhere: *\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " ... " + c.args.back());
        Workspace w;
        w.pair("n", "1", "2");
        fs::create_directory(w.root.path / "-k");
        writeFile(w.root.path / "-k" / "m_lambda.txt", "1");
        writeFile(w.root.path / "-k" / "m_gamma.txt", "3");
        const ToolRun run = w.run(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(linesMatch(run.err, c.err));
        // This file appears as soon as one directory is evaluated, so its absence shows that a
        // usage error left nothing behind.
        EXPECT_EQ(fs::exists(w.root.path / "ZNQ_time_log"), c.runsData || c.runsDashK);
        EXPECT_EQ(fs::exists(w.data / "n_smallWorld.txt"), c.runsData);
        EXPECT_EQ(fs::exists(w.root.path / "-k" / "m_smallWorld.txt"), c.runsDashK);
    }
}

// A network the first stage did not find ok stays so in the table, by its
// status file; standard output and error are as without status files.
TEST(CommandLine, TheFirstStagesVerdictStaysInTheTable) {
    Workspace w;
    w.pair("capped", "1", "2");
    w.pair("fine", "1", "3");
    w.pair("plain", "1", "4");
    // Lambda 0 makes sigma 1 / 0, which is inf, so this pair is not ok by its own numbers.
    w.pair("broken", "0", "1");
    const ToolRun without = w.run({"--table", "t.tsv", "data"});
    // The line ends in a carriage return and a line feed; neither may reach the status column.
    writeFile(w.data / "capped_status.txt", "swap cap reached\r\n");
    writeFile(w.data / "fine_status.txt", "ok\n");
    // An "ok" from the first stage must not hide the fault found here: the row stays "not finite".
    writeFile(w.data / "broken_status.txt", "ok\n");
    // The same arguments as in the first run, so that the status files are what sets the two runs
    // apart.
    const ToolRun with = w.run({"--table", "t.tsv", "data"});
    EXPECT_EQ(with.status, without.status);
    EXPECT_EQ(with.out, without.out);
    EXPECT_EQ(with.err, without.err);
    // "plain" has no status file and keeps the verdict of its own numbers. The rows are in name
    // order, not in the order the pairs were created.
    EXPECT_EQ(readFile(w.root.path / "t.tsv"),
              "directory\tnetwork\tlambda\tgamma\tsigma\tstatus\n"
              "data\tbroken\t0\t1\tinf\tnot finite\n"
              "data\tcapped\t1\t2\t2\tswap cap reached\n"
              "data\tfine\t1\t3\t3\tok\n"
              "data\tplain\t1\t4\t4\tok\n");
}
