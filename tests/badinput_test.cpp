// What users' pipelines leave behind when something went wrong: odd names,
// files that are not files, huge files, odd ways to name the data directory,
// standard output that cannot be written, and many networks. Each case states
// its output and exit status; none may crash, hang, or lose or cut a file.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "workspace.h"

namespace fs = std::filesystem;

namespace {

struct Case {
    const char* what;
    std::function<void(Workspace&)> prepare;
    std::vector<std::string> args;  // relative to the working directory
    int status;
    std::function<void(const Workspace&, const ToolRun&)> expect;
    std::string workDir = "";       // below the working directory
    std::string stdoutPath = "";    // "" to capture it
};

void makeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

// A run over one network "net" whose result is 2.
void expectNetResult(const Workspace& w, const ToolRun& run, const std::string& net,
                     const std::string& dir = "data") {
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(heading(dir, net) + "Small world property equals 2\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(readFile(w.data / (net + "_smallWorld.txt")), "2\n");
}

void runCase(const Case& c) {
    SCOPED_TRACE(c.what);
    Workspace w;
    c.prepare(w);
    const ToolRun run = runTool(c.args, (w.root.path / c.workDir).string(), c.stdoutPath);
    EXPECT_EQ(run.status, c.status);
    c.expect(w, run);
}

}  // namespace

TEST(BadInput, OddNames) {
    const std::string longStem(244, 'n');  // 244 + "_lambda.txt" = 255 bytes
    const Case cases[] = {
        {"a newline in the name", [](Workspace& w) { w.pair("sub\n01", "1", "2"); }, {"data"}, 0,
         [](const Workspace& w, const ToolRun& run) { expectNetResult(w, run, "sub\n01"); }},
        {"a tab in the name", [](Workspace& w) { w.pair("sub\t01", "1", "2"); }, {"data"}, 0,
         [](const Workspace& w, const ToolRun& run) { expectNetResult(w, run, "sub\t01"); }},
        {"bytes that are not UTF-8", [](Workspace& w) { w.pair("s\xff\xfe\x80", "1", "2"); }, {"data"}, 0,
         [](const Workspace& w, const ToolRun& run) { expectNetResult(w, run, "s\xff\xfe\x80"); }},
        {"names beginning with '-'", [](Workspace& w) { w.pair("-n", "1", "2"); }, {"data"}, 0,
         [](const Workspace& w, const ToolRun& run) { expectNetResult(w, run, "-n"); }},
        {"a data directory named like an option",
         [](Workspace& w) {
             fs::create_directory(w.root.path / "-v");
             writeFile(w.root.path / "-v" / "n_lambda.txt", "1");
             writeFile(w.root.path / "-v" / "n_gamma.txt", "2");
         },
         {"--", "-v"}, 0,
         [](const Workspace& w, const ToolRun& run) {
             EXPECT_EQ(readFile(w.root.path / "-v" / "n_smallWorld.txt"), "2\n") << run.out;
         }},
        {"255-byte names, whose result name is too long for the file system",
         [&](Workspace& w) {
             writeFile(w.data / (longStem + "_lambda.txt"), "1");
             writeFile(w.data / (longStem + "_gamma.txt"), "2");
             w.pair("short", "1", "2");
         },
         {"data"}, 3,
         [&](const Workspace& w, const ToolRun& run) {
             EXPECT_EQ(run.err, "smallworld: can't write " + joined("data", longStem + "_smallWorld.txt") +
                                    ": File name too long\n");
             EXPECT_NE(run.out.find(" " + longStem + "          2\n"), std::string::npos);
             EXPECT_EQ(readFile(w.data / "short_smallWorld.txt"), "2\n");
             EXPECT_EQ(w.names().size(), 5u) << "no temporary file stays behind";
         }},
    };
    for (const Case& c : cases) {
        runCase(c);
    }
}

TEST(BadInput, InputsThatAreNotRegularFiles) {
    const auto stopsAt = [](const std::string& name, const std::string& reason) {
        return [name, reason](const Workspace& w, const ToolRun& run) {
            EXPECT_EQ(run.out, counts(1, 1) + heading("data", "n") + "Can't open\t" + joined("data", name) + "\n");
            EXPECT_EQ(run.err, "smallworld: can't open " + joined("data", name) + ": " + reason + "\n" +
                                   stopLine(joined("data", name)));
            EXPECT_EQ(w.names().size(), 2u) << "no result file";
        };
    };
    const Case cases[] = {
        {"a FIFO as lambda file",
         [](Workspace& w) {
             ASSERT_EQ(::mkfifo((w.data / "n_lambda.txt").c_str(), 0644), 0);
             writeFile(w.data / "n_gamma.txt", "2");
         },
         {"data"}, 2, stopsAt("n_lambda.txt", "not a regular file")},
        {"a socket as gamma file",
         [](Workspace& w) {
             writeFile(w.data / "n_lambda.txt", "1");
             makeSocket(w.data / "n_gamma.txt");
         },
         {"data"}, 2, stopsAt("n_gamma.txt", "No such device or address")},
        {"a dangling symbolic link as lambda file",
         [](Workspace& w) {
             fs::create_symlink(w.root.path / "gone", w.data / "n_lambda.txt");
             writeFile(w.data / "n_gamma.txt", "2");
         },
         {"data"}, 2, stopsAt("n_lambda.txt", "No such file or directory")},
        {"a directory as lambda file",
         [](Workspace& w) {
             fs::create_directory(w.data / "n_lambda.txt");
             writeFile(w.data / "n_gamma.txt", "2");
         },
         {"data"}, 2, stopsAt("n_lambda.txt", "Is a directory")},
        {"a device as gamma file",
         [](Workspace& w) {
             writeFile(w.data / "n_lambda.txt", "1");
             fs::create_symlink("/dev/zero", w.data / "n_gamma.txt");
         },
         {"data"}, 2, stopsAt("n_gamma.txt", "not a regular file")},
    };
    for (const Case& c : cases) {
        runCase(c);
    }
}

TEST(BadInput, HugeValueFileIsReadToItsNumber) {
    Workspace w;
    {
        std::ofstream lambda(w.data / "n_lambda.txt", std::ios::binary);
        const std::string blanks(1 << 20, ' ');
        for (int k = 0; k < 100; ++k) {
            lambda << blanks;
        }
        lambda << "\n0.5\n";
    }
    writeFile(w.data / "n_gamma.txt", "1");
    const ToolRun run = w.run();
    EXPECT_EQ(run.status, 0);
    expectNetResult(w, run, "n");
}

TEST(BadInput, WaysToNameTheDataDirectory) {
    const Case cases[] = {
        {"the working directory as '.'", [](Workspace& w) { w.pair("n", "1", "2"); }, {"."}, 0,
         [](const Workspace& w, const ToolRun& run) { expectNetResult(w, run, "n", "."); }, "data"},
        {"through '..'",
         [](Workspace& w) {
             w.pair("n", "1", "2");
             fs::create_directory(w.root.path / "elsewhere");
         },
         {"../data"}, 0,
         [](const Workspace& w, const ToolRun& run) { expectNetResult(w, run, "n", "../data"); },
         "elsewhere"},
        {"through a symbolic link",
         [](Workspace& w) {
             w.pair("n", "1", "2");
             fs::create_directory_symlink(w.data, w.root.path / "link");
         },
         {"link"}, 0,
         [](const Workspace& w, const ToolRun& run) { expectNetResult(w, run, "n", "link"); }},
        {"with a trailing separator", [](Workspace& w) { w.pair("n", "1", "2"); }, {"data/"}, 0,
         [](const Workspace& w, const ToolRun& run) { expectNetResult(w, run, "n", "data/"); }},
    };
    for (const Case& c : cases) {
        runCase(c);
    }
}

TEST(BadInput, StandardOutputThatCannotBeWritten) {
    const Case cases[] = {
        {"standard output is /dev/full", [](Workspace& w) { w.pair("n", "1", "2"); }, {"data"}, 3,
         [](const Workspace& w, const ToolRun& run) {
             EXPECT_EQ(run.err, "smallworld: write error on standard output\n");
             EXPECT_EQ(readFile(w.data / "n_smallWorld.txt"), "2\n");
         },
         "", "/dev/full"},
        {"standard output is closed", [](Workspace& w) { w.pair("n", "1", "2"); }, {"data"}, 3,
         [](const Workspace& w, const ToolRun& run) {
             EXPECT_EQ(run.err, "smallworld: write error on standard output\n");
             EXPECT_EQ(readFile(w.data / "n_smallWorld.txt"), "2\n");
             EXPECT_EQ(w.names().size(), 3u) << "console text went into no file";
         },
         "", kClosedStdout},
        {"standard output is a pipe nobody reads", [](Workspace& w) { w.pair("n", "1", "2"); }, {"data"}, 3,
         [](const Workspace& w, const ToolRun& run) {
             EXPECT_EQ(run.err, "smallworld: write error on standard output\n");
             EXPECT_EQ(readFile(w.data / "n_smallWorld.txt"), "2\n") << "results are still written";
         },
         "", kBrokenPipe},
        {"/dev/full and no data directory: the status stays 1", [](Workspace&) {}, {"missing"}, 1,
         [](const Workspace&, const ToolRun& run) {
             EXPECT_EQ(run.err, "smallworld: can't open missing: No such file or directory\n"
                                "smallworld: write error on standard output\n");
         },
         "", "/dev/full"},
        {"/dev/full and an early stop: the status stays 2", [](Workspace& w) { w.pair("n", "x", "2"); },
         {"data"}, 2,
         [](const Workspace& w, const ToolRun& run) {
             EXPECT_EQ(run.err, "smallworld: can't read a number from data/n_lambda.txt: no number\n" +
                                    stopLine("data/n_lambda.txt") + "smallworld: write error on standard output\n");
             EXPECT_EQ(w.names().size(), 2u);
         },
         "", "/dev/full"},
        {"/dev/full and a result file not written: both are told", [](Workspace& w) {
             w.pair("n", "1", "2");
             fs::create_directory(w.data / "n_smallWorld.txt");
         },
         {"data"}, 3,
         [](const Workspace&, const ToolRun& run) {
             EXPECT_TRUE(linesMatch(run.err, "smallworld: can't write data/n_smallWorld.txt: *\n"
                                             "smallworld: write error on standard output\n"));
         },
         "", "/dev/full"},
        {"help to /dev/full", [](Workspace&) {}, {"--help"}, 3,
         [](const Workspace&, const ToolRun& run) {
             EXPECT_EQ(run.err, "smallworld: write error on standard output\n");
         },
         "", "/dev/full"},
    };
    for (const Case& c : cases) {
        runCase(c);
    }
}

// Faults from outside: a failing disk, a full one, a read-only one, a size
// limit, a directory that changes or breaks while it is listed, and signals.
// SMALLWORLD_FAULT tells the preloaded fault library which call to break.
TEST(BadInput, FaultsNeverPassForACompleteRun) {
    struct Fault {
        const char* what;
        std::string fault;
        long long fileSizeLimit;
        int status;
        std::string out;
        std::string err;  // lines; a line ending in '*' takes any rest
        std::vector<std::string> names;  // the data directory afterwards
    };
    const std::string complete = counts(1, 1) + heading("data", "n") +
                                 "Small world property equals 2\n" + kTableHead + " n          2\n" + kClosing;
    const std::string stoppedAt = counts(1, 1) + heading("data", "n");
    const std::vector<std::string> inputs = {"n_gamma.txt", "n_lambda.txt"};
    const std::vector<std::string> oldResult = {"n_gamma.txt", "n_lambda.txt", "n_smallWorld.txt"};
    const Fault faults[] = {
        {"a listing that fails part-way", "readdir:EIO:2", -1, 1, "can't open data",
         "smallworld: can't list data: Input/output error\n", oldResult},
        {"a lambda file without permission", "open:EACCES:1:n_lambda.txt", -1, 2,
         stoppedAt + "Can't open\tdata/n_lambda.txt\n",
         "smallworld: can't open data/n_lambda.txt: Permission denied\n" + stopLine("data/n_lambda.txt"),
         oldResult},
        {"an I/O error reading the gamma file", "read:EIO:2", -1, 2,
         stoppedAt + "Can't read a number from\tdata/n_gamma.txt\n",
         "smallworld: can't read a number from data/n_gamma.txt: Input/output error\n" +
             stopLine("data/n_gamma.txt"),
         oldResult},
        {"a read-only data directory", "open:EROFS:1:.smallworld-", -1, 3, complete,
         "smallworld: can't write data/n_smallWorld.txt: Read-only file system\n", oldResult},
        {"a full disk", "write:ENOSPC:1", -1, 3, complete,
         "smallworld: can't write data/n_smallWorld.txt: No space left on device\n", oldResult},
        {"a file-size limit", "", 0, 3, complete,
         "smallworld: can't write data/n_smallWorld.txt: File too large\n", oldResult},
        {"a temporary that cannot be removed", "rename:EXDEV:1,unlink:EBUSY:1:.smallworld-", -1, 3,
         complete,
         "smallworld: can't write data/n_smallWorld.txt: Invalid cross-device link\n"
         "smallworld: can't remove data/.smallworld-*\n",
         {}},
        {"SIGTERM while a result file is written", "write:SIGTERM:1", -1, 128 + SIGTERM, complete, "",
         oldResult},
        {"SIGTERM just before a result file is renamed", "rename:SIGTERM:1", -1, 128 + SIGTERM, complete, "",
         oldResult},
        {"a result file whose close fails (a quota met at the last block)", "close:EDQUOT:1", -1, 3, complete,
         "smallworld: can't write data/n_smallWorld.txt: Disk quota exceeded\n", oldResult},
        {"the status of an opened lambda file that cannot be read", "fstat:EIO:1", -1, 2,
         stoppedAt + "Can't open\tdata/n_lambda.txt\n",
         "smallworld: can't open data/n_lambda.txt: Input/output error\n" + stopLine("data/n_lambda.txt"),
         oldResult},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        Workspace w;
        w.pair("n", "1", "2");
        writeFile(w.data / "n_smallWorld.txt", "old\n");
        ToolSetup setup = withFaults(f.fault);
        setup.fileSizeLimit = f.fileSizeLimit;
        const ToolRun run = runTool({"data"}, w.root.path.string(), setup);
        EXPECT_EQ(run.status, f.status);
        EXPECT_EQ(run.out, f.out);
        EXPECT_TRUE(linesMatch(run.err, f.err));
        if (f.names.empty()) {
            EXPECT_EQ(w.names().size(), 4u) << "the temporary that could not be removed stays";
        } else {
            EXPECT_EQ(w.names(), f.names) << "no temporary stays behind";
        }
        EXPECT_EQ(readFile(w.data / "n_smallWorld.txt"), "old\n") << "a result file is old or new, never partial";
    }
}

TEST(BadInput, AFileCreatedWhileTheDirectoryIsListed) {
    // Whether the listing sees the new file or not, it agrees with itself: a
    // network is evaluated whole or reported without a partner, never lost.
    Workspace w;
    w.pair("n", "1", "2");
    writeFile(w.data / "late_gamma.txt", "4");
    const ToolSetup setup = withFaults("readdir:create:2:data/late_lambda.txt");
    const ToolRun run = runTool({"data"}, w.root.path.string(), setup);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const bool seen = run.out.rfind(counts(2, 2), 0) == 0;
    if (seen) {
        EXPECT_NE(run.out.find(" late          4\n"), std::string::npos) << run.out;
        EXPECT_EQ(readFile(w.data / "late_smallWorld.txt"), "4\n");
    } else {
        EXPECT_EQ(run.out.rfind(counts(1, 2), 0), 0u) << run.out;
        EXPECT_NE(run.out.find("late_gamma.txt"), std::string::npos) << "reported without a partner";
    }
    EXPECT_EQ(readFile(w.data / "n_smallWorld.txt"), "2\n");
}

TEST(BadInput, ResultFilesKeepTheirPermissions) {
    Workspace w;
    w.pair("kept", "1", "2");
    w.pair("fresh", "1", "3");
    writeFile(w.data / "kept_smallWorld.txt", "old\n");
    fs::permissions(w.data / "kept_smallWorld.txt", fs::perms(0640));
    const mode_t previous = ::umask(022);
    const ToolRun run = w.run();
    ::umask(previous);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(fs::status(w.data / "kept_smallWorld.txt").permissions(), fs::perms(0640));
    EXPECT_EQ(fs::status(w.data / "fresh_smallWorld.txt").permissions(), fs::perms(0644));
    EXPECT_EQ(readFile(w.data / "kept_smallWorld.txt"), "2\n");
}

TEST(BadInput, AStaleTemporaryOfTheSameNameIsNeitherUsedNorLost) {
    // A temporary left by an earlier process of the same id (a killed run
    // before a reboot) holds the name the tool tries first.
    Workspace w;
    w.pair("n", "1", "2");
    const std::string stale = "stale bytes that must not reach the result\n";
    std::string planted;
    ToolSetup setup;
    setup.beforeStart = [&](int pid) {
        planted = ".smallworld-" + std::to_string(pid) + "-0.tmp";
        writeFile(w.data / planted, stale);
    };
    const ToolRun run = runTool({"data"}, w.root.path.string(), setup);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(w.data / "n_smallWorld.txt"), "2\n");
    EXPECT_EQ(readFile(w.data / planted), stale);
}

TEST(BadInput, ADataDirectoryOnAnotherFileSystem) {
    // The temporary is made beside the result, so the rename never crosses
    // file systems, wherever the working directory is.
    struct ::stat shm {};
    struct ::stat tmp {};
    Workspace w;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(w.root.path.c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev) {
        GTEST_SKIP() << "/dev/shm is missing or on the same file system as " << w.root.path;
    }
    TempDir elsewhere(fs::path("/dev/shm"));
    writeFile(elsewhere.path / "n_lambda.txt", "1");
    writeFile(elsewhere.path / "n_gamma.txt", "2");
    const std::string table = (elsewhere.path / "t.tsv").string();
    const ToolRun run = w.run({"--table", table, elsewhere.path.string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(elsewhere.path / "n_smallWorld.txt"), "2\n");
    EXPECT_NE(readFile(table).find("\tn\t1\t2\t2\tok\n"), std::string::npos) << "the table's too";
}

TEST(BadInput, AClosedStandardErrorTakesNoFileInItsPlace) {
    // The warnings of an empty directory go nowhere, not into a file the
    // tool opened, such as the time log.
    Workspace w;
    ToolSetup setup;
    setup.closedStderr = true;
    const ToolRun run = runTool({"data"}, w.root.path.string(), setup);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, counts(0, 0) + kTableHead + kClosing);
    EXPECT_EQ(readFile(w.root.path / "ZNQ_time_log"), "");
}

#ifdef __linux__
TEST(BadInput, AValueFileThatReportsASizeOfZero) {
    // Files of /proc say they are empty and still hold a number.
    Workspace w;
    fs::create_symlink("/proc/sys/kernel/pid_max", w.data / "n_lambda.txt");
    fs::create_symlink("/proc/sys/kernel/pid_max", w.data / "n_gamma.txt");
    const ToolRun run = w.run();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(w.data / "n_smallWorld.txt"), "1\n");
}
#endif

TEST(BadInput, SigtermWhileManyResultFilesAreInFlight) {
    // With result files written side by side, every temporary in flight is
    // removed, and every result file is whole or not there.
    Workspace w;
    for (int k = 0; k < 300; ++k) {
        w.pair("n" + std::to_string(k), "1", std::to_string(k));
    }
    const ToolSetup setup = withFaults("write:SIGTERM:100");
    const ToolRun run = runTool({"data"}, w.root.path.string(), setup);
    EXPECT_EQ(run.status, 128 + SIGTERM);
    int results = 0;
    for (const std::string& name : w.names()) {
        EXPECT_EQ(name.find(".smallworld-"), std::string::npos) << name << " stays behind";
        const std::size_t end = name.find("_smallWorld.txt");
        if (end != std::string::npos) {
            ++results;
            EXPECT_EQ(readFile(w.data / name), name.substr(1, end - 1) + "\n") << name;
        }
    }
    EXPECT_LT(results, 300);
}

TEST(BadInput, KeepGoingPastAFileThatIsGone) {
    // A lambda file listed but gone when it is opened (here a dangling link).
    Workspace w;
    w.pair("a", "1", "2");
    fs::create_symlink(w.root.path / "gone", w.data / "b_lambda.txt");
    writeFile(w.data / "b_gamma.txt", "1");
    const ToolRun run = w.run({"-k", "--table", "t.tsv", "data"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.substr(run.err.rfind("smallworld: 1 of 2")),
              "smallworld: 1 of 2 pairs in data could not be evaluated\n");
    EXPECT_EQ(readFile(w.data / "a_smallWorld.txt"), "2\n");
    EXPECT_EQ(readFile(w.root.path / "t.tsv"),
              "directory\tnetwork\tlambda\tgamma\tsigma\tstatus\n"
              "data\ta\t1\t2\t2\tok\n"
              "data\tb\t\t\t\tlambda file can't be opened\n");
}

TEST(BadInput, ADataDirectoryThatCannotBeOpenedAgainAfterItsListing) {
    // Its files are then reached by their paths, as they were listed.
    Workspace w;
    w.pair("n", "1", "2");
    // The 1st and 4th opens naming "data": the directory, before the values
    // are read and before the result is written.
    const ToolSetup setup = withFaults("open:EACCES:1:data,open:EACCES:4:data");
    const ToolRun run = runTool({"data"}, w.root.path.string(), setup);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, counts(1, 1) + heading("data", "n") + "Small world property equals 2\n" + kTableHead +
                           " n          2\n" + kClosing);
    EXPECT_EQ(w.names(), (std::vector<std::string>{"n_gamma.txt", "n_lambda.txt", "n_smallWorld.txt"}));
    EXPECT_EQ(readFile(w.data / "n_smallWorld.txt"), "2\n");
}

// Where the file system ignores letter case (Windows, SMB, exFAT, a case-
// folding ext4 directory), A_smallWorld.txt and a_smallWorld.txt are one
// file: the second network of the two must not replace the first one's
// result. Elsewhere they are two files, each written.
TEST(BadInput, ResultNamesThatDifferOnlyInCase) {
    for (const bool foldsCase : {true, false}) {
        SCOPED_TRACE(foldsCase ? "case ignored" : "case kept");
        Workspace w;
        w.pair("A", "2", "3");
        w.pair("a", "4", "1");
        w.pair("b", "1", "1");
        ToolSetup setup = withFaults("");
        if (foldsCase) {
            setup.environment.emplace_back("SMALLWORLD_CASEFOLD", "_smallWorld.txt");
        }
        const ToolRun run = runTool({"--table", "t.tsv", "data"}, w.root.path.string(), setup);
        const std::string table = readFile(w.root.path / "t.tsv");
        if (!foldsCase) {
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(readFile(w.data / "A_smallWorld.txt"), "1.5\n");
            EXPECT_EQ(readFile(w.data / "a_smallWorld.txt"), "0.25\n");
            continue;
        }
        // Which of the two is second depends on the listing's order.
        const bool upperFirst = run.out.find("A_lambda") < run.out.find("a_lambda");
        const std::string second = upperFirst ? "a" : "A";
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.err, "smallworld: can't write " + joined("data", second + "_smallWorld.txt") +
                               ": another network's result file has this name but for letter case\n");
        EXPECT_FALSE(fs::exists(w.data / "a_smallWorld.txt")) << "only the folded name is used";
        EXPECT_EQ(readFile(w.data / "A_smallWorld.txt"), upperFirst ? "1.5\n" : "0.25\n");
        EXPECT_EQ(readFile(w.data / "b_smallWorld.txt"), "1\n");
        EXPECT_NE(table.find("data\t" + second + "\t"), std::string::npos);
        EXPECT_NE(table.find("\tnot written\n"), std::string::npos) << table;
        EXPECT_EQ(w.names().size(), 8u) << "no temporary left";
    }
}

// Limits that a one-thread run passes must not fail the pool: threads that
// cannot be made (a process or address-space limit), few descriptors (a low
// ulimit -n), many directories each with its descriptor. Every such run
// gives what a run one file at a time gives.
TEST(BadInput, ThePoolUnderLimitsDoesWhatOneThreadDoes) {
    const auto study = [](Workspace& w) {
        for (int k = 0; k < 300; ++k) {
            w.pair("sub-" + std::to_string(k), std::to_string(k % 7 + 1), std::to_string(k));
        }
    };
    struct Limit {
        const char* what;
        std::string threads;  // SMALLWORLD_THREADS, or "" for the probe's choice
        std::string fault;
        long long openFiles;
    };
    const Limit limits[] = {
        {"no thread can be made", "32", "thread:EAGAIN:1", -1},
        {"only three threads can be made", "32", "thread:EAGAIN:4", -1},
        {"twelve descriptors", "32", "", 12},
        {"twenty descriptors", "32", "", 20},
        {"forty descriptors", "64", "", 40},
        {"twelve descriptors, the pool by choice", "", "", 12},
    };
    Workspace alone;
    study(alone);
    ToolSetup oneThread;
    oneThread.environment = {{"SMALLWORLD_THREADS", "1"}};
    const ToolRun expected = runTool({"-k", "data"}, alone.root.path.string(), oneThread);
    ASSERT_EQ(expected.status, 0);
    for (const Limit& limit : limits) {
        SCOPED_TRACE(limit.what);
        Workspace w;
        study(w);
        ToolSetup setup = withFaults(limit.fault);
        setup.environment.emplace_back("SMALLWORLD_THREADS", limit.threads);
        setup.openFileLimit = limit.openFiles;
        const ToolRun run = runTool({"-k", "data"}, w.root.path.string(), setup);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, expected.out);
        EXPECT_EQ(w.names().size(), 900u);
        EXPECT_EQ(readFile(w.data / "sub-299_smallWorld.txt"), "49.8333\n");
    }

    // Each directory's descriptor is closed after its run.
    Workspace many;
    std::vector<std::string> args = {"--table", "t.tsv"};
    for (int d = 0; d < 60; ++d) {
        const fs::path dir = many.root.path / ("d" + std::to_string(d));
        fs::create_directory(dir);
        writeFile(dir / "n_lambda.txt", "1");
        writeFile(dir / "n_gamma.txt", "2");
        args.push_back(dir.filename().string());
    }
    ToolSetup fewDescriptors;
    fewDescriptors.openFileLimit = 12;
    const ToolRun run = runTool(args, many.root.path.string(), fewDescriptors);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(many.root.path / "d59" / "n_smallWorld.txt"), "2\n");
}

// Helper threads create files while the main thread looks up the umask: no
// result may get the mode of a umask of 0.
TEST(BadInput, ResultFilesOfThePoolGetTheUmasksMode) {
    Workspace w;
    for (int k = 0; k < 300; ++k) {
        w.pair("sub-" + std::to_string(k), "1", "2");
    }
    ToolSetup setup;
    setup.environment = {{"SMALLWORLD_THREADS", "64"}};
    const mode_t previous = ::umask(022);
    const ToolRun run = runTool({"data"}, w.root.path.string(), setup);
    ::umask(previous);
    EXPECT_EQ(run.status, 0);
    for (int k = 0; k < 300; ++k) {
        const fs::path result = w.data / ("sub-" + std::to_string(k) + "_smallWorld.txt");
        ASSERT_EQ(fs::status(result).permissions(), fs::perms(0644)) << result;
    }
}

// Started under nohup, the tool is not ended by a hangup; a SIGTERM still
// ends it, and its clean-up removes its own temporaries, never another
// process's.
TEST(BadInput, InterruptsAsTheCallerLeftThem) {
    Workspace w;
    w.pair("n", "1", "2");
    ToolSetup nohup = withFaults("write:SIGHUP:1");
    nohup.ignoreHangup = true;
    const ToolRun run = runTool({"data"}, w.root.path.string(), nohup);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readFile(w.data / "n_smallWorld.txt"), "2\n");

    const std::string others = ".smallworld-4194304-0.tmp";  // beyond any pid this tool could have
    writeFile(w.data / others, "another process's\n");
    const ToolRun ended = runTool({"data"}, w.root.path.string(), withFaults("write:SIGTERM:1"));
    EXPECT_EQ(ended.status, 128 + SIGTERM);
    EXPECT_EQ(readFile(w.data / others), "another process's\n");
    EXPECT_EQ(w.names().size(), 4u) << "only our temporary is gone";
}
