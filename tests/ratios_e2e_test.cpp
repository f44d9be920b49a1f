// smallworld-ratios run as a user runs it: the files and table it writes,
// every refusal with its line and status, a bad command line, a file it
// cannot write, and an interrupt.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>

#include "workspace.h"

namespace fs = std::filesystem;

namespace {

// A ring of n nodes, each joined to its two nearest on each side, as a
// matrix; with a chord from 0 to n/2 so that it is not a lattice.
std::string ringMatrix(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const int gap = std::abs(i - j);
            const bool edge = (gap == 1 || gap == 2 || gap == n - 1 || gap == n - 2) ||
                              (i == 0 && j == n / 2) || (j == 0 && i == n / 2);
            text += std::string(j > 0 ? " " : "") + (edge ? "1" : "0");
        }
        text += '\n';
    }
    return text;
}

std::vector<std::string> tableRows(const std::string& table) {
    std::vector<std::string> rows;
    std::size_t start = table.find('\n') + 1;
    for (std::size_t end; (end = table.find('\n', start)) != std::string::npos; start = end + 1) {
        rows.push_back(table.substr(start, end - start));
    }
    return rows;
}

std::string field(const std::string& row, int index) {
    std::size_t start = 0;
    for (int k = 0; k < index; ++k) {
        start = row.find('\t', start) + 1;
    }
    return row.substr(start, row.find('\t', start) - start);
}

const std::string kHeader =
    "directory\tnetwork\tnodes\tedges\tdensity\tclustering\tpath_length\tclustering_rand_mean\t"
    "clustering_rand_sd\tpath_length_rand_mean\tpath_length_rand_sd\tgamma\tlambda\tsigma\tgamma_se\t"
    "lambda_se\tsigma_se\treferences\tswaps_per_edge\tswaps_made_per_edge\taccepted_share\tseed\t"
    "clustering_kind\tedge_rule\tformat\tversion\tdensity_ties\tlattice_references\tlattice_swaps_per_edge\t"
    "lattice_swaps_made_per_edge\tlattice_order\tclustering_latt_mean\tclustering_latt_sd\tclustering_latt_max\t"
    "path_length_latt_mean\tpath_length_latt_sd\tomega\tswi\tswp\tdelta_c\tdelta_l\tsweep_value\tmeasures\tstatus\t"
    "dropped_nodes\tsigma_status\tomega_status\tswi_status\tswp_status\tshard\tshard_rows\tlargest_component\tvariable\tlabels\tdelimiter\t"
    "lattice_rule\tefficiency\tcomponents\tefficiency_global\tefficiency_global_rand_mean\tefficiency_global_rand_sd\t"
    "efficiency_global_ratio\tefficiency_local\tefficiency_local_rand_mean\tefficiency_local_rand_sd\t"
    "efficiency_local_ratio\tefficiency_status\tdirected\tkeep_strengths\tstrength_deviation\ttranspose\n";

// The table's columns by name.
enum Column { kGamma = 11, kLambda = 12, kReferences = 17, kSwaps = 18, kSwapsMade = 19, kSeed = 21, kRule = 23,
              kTies = 26, kLatticeReferences = 27, kLatticeSwapsMade = 29, kLatticeOrder = 30, kClusteringLattMean = 31,
              kClusteringLattMax = 33, kPathLengthLattMean = 34, kOmega = 36, kSwi = 37, kSwp = 38, kDeltaC = 39, kDeltaL = 40,
              kSweepValue = 41, kMeasures = 42, kStatus = 43, kDroppedNodes = 44, kSigmaStatus = 45,
              kOmegaStatus = 46, kSwiStatus = 47, kSwpStatus = 48 };

// Standard error less the lines that say lattices met their swap cap (how
// many do depends on the graph, and is no part of what a test checks).
std::string withoutLatticeCaps(const std::string& err) {
    std::string kept;
    for (std::size_t start = 0, end; start < err.size(); start = end + 1) {
        end = err.find('\n', start);
        end = end == std::string::npos ? err.size() : end;
        const std::string line = err.substr(start, end - start);
        if (line.find("lattices met the cap") == std::string::npos) {
            kept += line + '\n';
        }
    }
    return kept;
}

}  // namespace

TEST(Ratios, WritesEachNetworksFilesAndTheTable) {
    Workspace w;
    writeFile(w.data / "ring_graph.txt", ringMatrix(24));
    writeFile(w.data / "pairs_graph.txt", "a b\nb c\nc d\nd a\na c\nd e\ne a\n");
    writeFile(w.data / "notes.txt", "not a graph");
    const ToolRun run = w.run({"--references", "8", "--table", "t.tsv", "data"});
    EXPECT_EQ(run.status, 2) << "the edge list is read as a matrix: refused";

    const ToolRun ok = w.run({"-k", "--references", "8", "--table", "t.tsv", "data"});
    EXPECT_EQ(ok.status, 2);
    EXPECT_EQ(ok.out, "");
    const std::string table = readFile(w.root.path / "t.tsv");
    ASSERT_EQ(table.compare(0, kHeader.size(), kHeader), 0) << table;
    const std::vector<std::string> rows = tableRows(table);
    ASSERT_EQ(rows.size(), 2u) << "a row per graph file, by network name";
    EXPECT_EQ(field(rows[0], 1), "pairs");
    EXPECT_EQ(field(rows[1], 1), "ring");
    EXPECT_EQ(field(rows[1], 2), "24");
    EXPECT_EQ(field(rows[1], 3), "49");
    EXPECT_EQ(field(rows[1], kReferences), "8");
    EXPECT_EQ(field(rows[1], kSwaps), "10");
    EXPECT_EQ(field(rows[1], kSwapsMade), "10");
    EXPECT_EQ(field(rows[1], kSeed), "1");
    EXPECT_EQ(field(rows[1], kRule), "nonzero");
    EXPECT_EQ(field(rows[1], kTies), "");
    EXPECT_EQ(field(rows[1], kStatus), "ok");
    EXPECT_EQ(readFile(w.data / "ring_gamma.txt"), field(rows[1], kGamma) + "\n");
    EXPECT_EQ(readFile(w.data / "ring_lambda.txt"), field(rows[1], kLambda) + "\n");
    EXPECT_FALSE(fs::exists(w.data / "pairs_gamma.txt"));

    // Edge lists, with the suffix of one's own.
    const ToolRun edges =
        w.run({"-k", "--format=edges", "--suffix", "_graph.txt", "--references=3", "-j", "2", "data"});
    EXPECT_EQ(edges.status, 2) << "the matrix is no edge list";
    EXPECT_TRUE(fs::exists(w.data / "pairs_gamma.txt"));
}

// Every row's numbers are their definitions, whatever the graph: the ratios
// of the columns, the density, a share, the spread of one reference; and
// the lambda and gamma files hold the row's numbers. One row is kept whole
// as computed when this test was written: a change to any number of it
// changes every study's results.
TEST(Ratios, EveryRowHoldsItsDefinitions) {
    Workspace w;
    writeFile(w.data / "ring_graph.txt", ringMatrix(24));
    writeFile(w.data / "small_graph.txt", ringMatrix(9));
    writeFile(w.data / "pairs_graph.txt", "a b\nb c\nc d\nd a\na c\nd e\ne a\n");
    const auto number = [](const std::string& row, int column) { return std::stod(field(row, column)); };
    for (const char* references : {"1", "2"}) {
        SCOPED_TRACE(std::string(references) + " references");
        const ToolRun run = w.run({"-k", "--references", references, "--table", "-", "data"});
        const std::vector<std::string> rows = tableRows(run.out);
        ASSERT_EQ(rows.size(), 3u);
        for (const std::string& row : {rows[1], rows[2]}) {
            SCOPED_TRACE(row);
            const double nodes = number(row, 2);
            EXPECT_EQ(number(row, 4), 2 * number(row, 3) / (nodes * (nodes - 1))) << "density";
            EXPECT_EQ(number(row, kGamma), number(row, 5) / number(row, 7));
            EXPECT_EQ(number(row, kLambda), number(row, 6) / number(row, 9));
            EXPECT_EQ(number(row, 13), number(row, kGamma) / number(row, kLambda)) << "sigma";
            EXPECT_GT(number(row, 20), 0.0) << "accepted share";
            EXPECT_LE(number(row, 20), 1.0) << "accepted share";
            if (std::string(references) == "1") {
                for (const int spread : {8, 10, 14, 15, 16}) {
                    EXPECT_EQ(field(row, spread), "0") << "column " << spread;
                }
            }
            const std::string network = field(row, 1);
            EXPECT_EQ(readFile(w.data / (network + "_gamma.txt")), field(row, kGamma) + "\n");
            EXPECT_EQ(readFile(w.data / (network + "_lambda.txt")), field(row, kLambda) + "\n");
        }
        if (std::string(references) == "2") {
            const std::string ring = rows[1];
            EXPECT_EQ(ring.substr(0, ring.find("\t" SMALLWORLD_VERSION "\t")),
                      "data\tring\t24\t49\t0.17753623188405798\t0.48333333333333334\t2.989130434782609\t"
                      "0.12430555555555556\t0.057943472347230976\t2.2916666666666665\t0.03330575418632288\t"
                      "3.888268156424581\t1.3043478260869568\t2.981005586592178\t1.2816079398270963\t"
                      "0.013404365011170302\t0.9830435438677722\t2\t10\t10\t0.6581598388179987\t1\t"
                      "local\tnonzero\tmatrix");
        }
    }
}

// Each option changes what the run does, as the table shows: the seed and
// the swaps their columns and numbers, the edge rules the edges kept, the
// suffix the files read, the clustering its definition.
TEST(Ratios, EachOptionChangesWhatTheRunDoes) {
    // 8 nodes: a ring of weight .9, chords two apart of .3, and 0-4 and 2-6
    // of -.8.
    std::string matrix;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            const int gap = std::min(std::abs(i - j), 8 - std::abs(i - j));
            const std::pair<int, int> pair{std::min(i, j), std::max(i, j)};
            const bool negative = pair == std::pair{0, 4} || pair == std::pair{2, 6};
            matrix += gap == 1 ? ".9 " : gap == 2 ? ".3 " : negative ? "-.8 " : "0 ";
        }
        matrix += '\n';
    }
    Workspace w;
    writeFile(w.data / "w_graph.txt", matrix);
    writeFile(w.data / "v.net", ringMatrix(10));
    writeFile(w.data / "pairs.edges", "a b\nb c\nc d\nd a\na c\nd e\ne a\n");
    const auto rowOf = [&](std::vector<std::string> args) {
        std::vector<std::string> all = {"-k", "--references", "2", "--table", "-"};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back("data");
        const std::vector<std::string> rows = tableRows(w.run(all).out);
        return rows.size() == 1 ? rows[0] : std::string("(" + std::to_string(rows.size()) + " rows)");
    };
    const std::string plain = rowOf({});
    struct Case {
        std::vector<std::string> args;
        int column;
        std::string value;
        bool numbersChange;
    };
    const Case cases[] = {
        {{}, 3, "18", false},
        {{"--threshold", "0.2"}, 3, "16", true},
        {{"--threshold", "0.5"}, 3, "8", true},
        {{"--threshold", "0.5", "--absolute"}, 3, "10", true},
        {{"--density", "0.5", "--absolute"}, 3, "14", true},
        {{"--seed", "7"}, kSeed, "7", true},
        {{"--swaps", "3"}, kSwaps, "3", true},
        {{"--swaps", "3"}, kSwapsMade, "3", true},
        {{"--suffix", ".net"}, 1, "v", true},
        {{"--suffix", ".edges", "--format", "edges"}, 5, "0.7666666666666666", true},
        {{"--suffix", ".edges", "--format", "edges", "--clustering", "local"}, 5, "0.7666666666666666", true},
        {{"--suffix", ".edges", "--format", "edges", "--clustering", "transitivity"}, 5, "0.6428571428571429", true},
    };
    for (const Case& c : cases) {
        std::string args;
        for (const std::string& a : c.args) {
            args += a + ' ';
        }
        SCOPED_TRACE(args);
        const std::string row = rowOf(c.args);
        EXPECT_EQ(field(row, c.column), c.value) << row;
        if (c.numbersChange) {
            EXPECT_NE(field(row, kGamma), field(plain, kGamma));
        }
    }
}

TEST(Ratios, RefusalsAreNamedAndStopTheStudyBeforeAnyReference) {
    struct Case {
        const char* what;
        std::string graph;
        std::string reason;
    };
    const Case cases[] = {
        {"an empty file", "", "no matrix: the file holds no data"},
        {"a ragged row", "0 1 1 1\n1 0 1\n1 1 0 1\n1 1 1 0\n", "line 2, column 4: a ragged row: 3 values where 4 are due"},
        {"a word", "0 1 1 1\n1 0 1 1\n1 1 0 x\n1 1 1 0\n", "line 3, column 4: not a number: \"x\""},
        {"a NaN", "0 1 1 1\n1 0 1 1\n1 1 0 nan\n1 1 1 0\n", "line 3, column 4: a NaN weight"},
        {"not symmetric", "0 1 1 1\n1 0 1 1\n1 1 0 0\n1 1 1 0\n",
         "not symmetric: row 3, column 4 is no edge, row 4, column 3 is not"},
        {"two components", "0 1 0 0 0\n1 0 0 0 0\n0 0 0 1 1\n0 0 1 0 1\n0 0 1 1 0\n",
         "disconnected: 2 components (--largest-component analyses the largest)"},
        {"too small", "0 1 1\n1 0 1\n1 1 0\n", "too small to rewire: 3 nodes, 3 edges (at least 4 and 2)"},
        {"an unthresholded correlation matrix: every pair an edge",
         "1 .5 -.2 .1\n.5 1 .3 -.4\n-.2 .3 1 .2\n.1 -.4 .2 1\n",
         "complete: every pair of nodes is an edge, so no swap can make a random reference (a weighted matrix "
         "needs --density or --threshold)"},
        {"a star", "0 1 1 1\n1 0 0 0\n1 0 0 0\n1 0 0 0\n",
         "no random reference: the degrees allow no other graph (a star, or a threshold graph), so no swap can "
         "change it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace w;
        writeFile(w.data / "bad_graph.txt", c.graph);
        writeFile(w.data / "good_graph.txt", ringMatrix(12));
        const std::string bad = joined("data", "bad_graph.txt");
        const ToolRun run = w.run({"--references", "4", "--table", "t.tsv", "data"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "smallworld-ratios: refused " + bad + ": " + c.reason +
                               "\nsmallworld-ratios: stopped before any reference was made; no file was written "
                               "(--keep-going computes the other networks)\n");
        EXPECT_FALSE(fs::exists(w.data / "good_gamma.txt"));
        const std::vector<std::string> rows = tableRows(readFile(w.root.path / "t.tsv"));
        ASSERT_EQ(rows.size(), 2u);
        const bool quoted = c.reason.find('"') != std::string::npos;
        std::string inTable = c.reason;
        for (std::size_t at = 0; quoted && (at = inTable.find('"', at)) != std::string::npos; at += 2) {
            inTable.insert(at, 1, '"');
        }
        EXPECT_EQ(field(rows[0], kStatus), quoted ? '"' + inTable + '"' : c.reason);
        EXPECT_EQ(field(rows[1], kStatus), "not computed");

        const ToolRun kept = w.run({"-k", "--references", "4", "data"});
        EXPECT_EQ(kept.status, 2);
        EXPECT_EQ(kept.err, "smallworld-ratios: refused " + bad + ": " + c.reason + "\n");
        EXPECT_TRUE(fs::exists(w.data / "good_gamma.txt"));
        EXPECT_FALSE(fs::exists(w.data / "bad_gamma.txt"));
    }
    // The largest component, when asked for, with what was dropped.
    Workspace w;
    writeFile(w.data / "two_graph.txt", "a b\nb c\nc d\nd e\ne a\na c\nx y\n");
    const ToolRun run = w.run({"--format", "edges", "--largest-component", "--references", "4", "data"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "smallworld-ratios: " + joined("data", "two_graph.txt") +
                           ": its largest component analysed, 2 of 7 nodes dropped\n");
    EXPECT_TRUE(fs::exists(w.data / "two_lambda.txt"));
}

TEST(Ratios, ABadCommandLineRunsNothing) {
    const std::string tryHelp = "Try 'smallworld-ratios --help' for more information.\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{}, "smallworld-ratios: no data directory given (see smallworld-ratios --help)\n"},
        {{"--frobnicate", "data"}, "smallworld-ratios: unknown option '--frobnicate'\n" + tryHelp},
        {{"--density", "1.5", "data"}, "smallworld-ratios: option '--density' needs a number above 0 and at most 1, not '1.5'\n" + tryHelp},
        {{"--references=0", "data"}, "smallworld-ratios: option '--references' needs a whole number from 1 to 1000000, not '0'\n" + tryHelp},
        {{"--format", "csv", "data"}, "smallworld-ratios: option '--format' needs 'matrix' or 'edges', not 'csv'\n" + tryHelp},
        {{"--seed"}, "smallworld-ratios: option '--seed' needs a value, not ''\n" + tryHelp},
        {{"--table", "data", "data"}, "smallworld-ratios: option '--table' needs a file name, not the directory data\n" + tryHelp},
        {{"--density", "0.1", "--threshold", "0.5", "data"},
         "smallworld-ratios: options '--density' and '--threshold' both say which weights are edges: give one\n" + tryHelp},
        {{"--seed", "1", "--seed=2", "data"}, "smallworld-ratios: option '--seed' is given twice\n" + tryHelp},
        {{"-j", "1", "--jobs", "2", "data"}, "smallworld-ratios: option '--jobs' is given twice\n" + tryHelp},
        {{"--suffix", "", "data"},
         "smallworld-ratios: option '--suffix' needs a suffix that graph files' names end in, not ''\n" + tryHelp},
        {{"--suffix=", "data"}, "smallworld-ratios: option '--suffix' needs a value, not ''\n" + tryHelp},
        {{"--header", "data"},
         "smallworld-ratios: option '--header' is for edge lists (--format edges); a matrix's labels are --labels\n" +
             tryHelp},
        {{"--format", "edges", "--labels", "rows", "data"},
         "smallworld-ratios: option '--labels' is for matrices; an edge list's header is --header\n" + tryHelp},
        {{"--table", joined(joined("nodir", "deeper"), "t.tsv"), "data"},
         "smallworld-ratios: can't write " + joined(joined("nodir", "deeper"), "t.tsv") +
             ": no such directory: " + joined("nodir", "deeper") + "\n"},
        {{"--merge-tables", "merged.tsv"},
         "smallworld-ratios: option '--merge-tables' needs an output and at least one table\n" + tryHelp},
        {{"--directed", "--clustering", "transitivity", "data"},
         "smallworld-ratios: option '--clustering' is for undirected graphs; --directed analyses have none yet\n" +
             tryHelp},
        {{"--directed", "--lattice-rule", "networkx", "data"},
         "smallworld-ratios: option '--lattice-rule' is for undirected graphs; --directed analyses have none yet\n" +
             tryHelp},
        {{"--keep-strengths", "data"},
         "smallworld-ratios: option '--keep-strengths' is for weighted analyses (--weighted)\n" + tryHelp},
        {{"--transpose", "data"},
         "smallworld-ratios: option '--transpose' is for directed matrices (--directed, --format matrix)\n" + tryHelp},
        {{"--write-references", "npy", "--no-files", "data"},
         "smallworld-ratios: options '--write-references' and '--no-files' contradict each other: give one\n" + tryHelp},
        {{"--delimiter", "pipe", "data"},
         "smallworld-ratios: option '--delimiter' needs 'auto', 'tab', 'comma', 'semicolon' or 'space', not 'pipe'\n" +
             tryHelp},
    };
    for (const Case& c : cases) {
        Workspace w;
        writeFile(w.data / "n_graph.txt", ringMatrix(10));
        const ToolRun run = w.run(c.args);
        EXPECT_EQ(run.status, 1) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(fs::exists(w.data / "n_gamma.txt"));
    }
    Workspace w;
    // A table's directory is made, as --output-dir's is (job arrays' shards
    // name tables/shard-K.tsv).
    writeFile(w.data / "n_graph.txt", ringMatrix(10));
    EXPECT_EQ(w.run({"--references", "2", "--no-files", "--table", joined("tables", "t.tsv"), "data"}).status, 0);
    EXPECT_TRUE(fs::exists(w.root.path / "tables" / "t.tsv"));
    const ToolRun help = w.run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--largest-component"), std::string::npos);
    EXPECT_EQ(w.run({"--version"}).out, std::string("smallworld-ratios ") + SMALLWORLD_VERSION + "\n");
    EXPECT_EQ(w.run({"missing"}).status, 1);
}

// Refused before anything runs: outputs that would replace a graph file of
// the run, and a run with no graph file at all.
TEST(Ratios, NoInputIsWrittenOverAndNoGraphIsNoSuccess) {
    Workspace w;
    writeFile(w.data / "x_lambda.txt", ringMatrix(10));
    writeFile(w.data / "x_graph.txt", ringMatrix(10));
    const ToolRun suffix = w.run({"--suffix", "_lambda.txt", "--references", "2", "data"});
    EXPECT_EQ(suffix.status, 1);
    EXPECT_EQ(suffix.err, "smallworld-ratios: " + joined("data", "x_lambda.txt") +
                              " is a graph file of this run, which network x's ratio would replace (choose another "
                              "--suffix); nothing was computed\n");
    EXPECT_EQ(readFile(w.data / "x_lambda.txt"), ringMatrix(10));
    const std::string table = joined("data", "x_graph.txt");
    const ToolRun tabled = w.run({"--references", "2", "--table", table, "data"});
    EXPECT_EQ(tabled.status, 1);
    EXPECT_EQ(tabled.err, "smallworld-ratios: --table " + table + " is a graph file of this run; nothing was computed\n");
    EXPECT_EQ(readFile(w.data / "x_graph.txt"), ringMatrix(10));
    EXPECT_FALSE(fs::exists(w.data / "x_gamma.txt"));

    Workspace empty;
    writeFile(empty.data / "_graph.txt", ringMatrix(10));  // the suffix alone names no network
    const ToolRun none = empty.run({"--table", "t.tsv", "data"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "smallworld-ratios: no graph file (a name ending in _graph.txt) in data\n");
    EXPECT_EQ(empty.names(), std::vector<std::string>{"_graph.txt"});
    // Arrays there, but none with the suffix: the message says which finds them.
    Workspace arrays;
    writeFile(arrays.data / "a.mat", "");
    writeFile(arrays.data / "b_graph.npy", "");
    const ToolRun hinted = arrays.run({"data"});
    EXPECT_EQ(hinted.status, 1);
    EXPECT_EQ(hinted.err,
              "smallworld-ratios: no graph file (a name ending in _graph.txt) in data; --suffix _graph.npy finds its arrays\n");
    // A shard that holds none of the networks is no failure.
    const ToolRun shard = w.run({"--shard", "1/1000", "--suffix", "_graph.txt", "data"});
    EXPECT_EQ(shard.status, 0) << shard.err;
}

// A numpy stack of matrices, as np.save writes a cohort: one network a
// slice, named after the file and the slice's number.
TEST(Ratios, ANumpyStackIsOneNetworkASlice) {
    Workspace w;
    const std::string ring = ringMatrix(12);
    std::string cells;
    for (const char c : ring) {
        if (c == '0' || c == '1') {
            cells += c;
        }
    }
    std::string header = "{'descr': '|u1', 'fortran_order': False, 'shape': (11, 12, 12), }";
    header.resize(117, ' ');
    header += '\n';
    std::string npy = std::string("\x93NUMPY\x01\x00", 8) + static_cast<char>(header.size()) + '\0' + header;
    for (int slice = 0; slice < 11; ++slice) {
        for (const char c : cells) {
            npy += static_cast<char>(c - '0');
        }
    }
    writeFile(w.data / "cohort_graph.npy", npy);
    const ToolRun run = w.run({"--suffix", "_graph.npy", "--references", "2", "--table", "-", "data"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = tableRows(run.out);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(field(rows[0], 1), "cohort_00");
    EXPECT_EQ(field(rows[10], 1), "cohort_10");
    EXPECT_EQ(field(rows[3], 2), "12");
    EXPECT_TRUE(fs::exists(w.data / "cohort_10_lambda.txt"));
}

// A network's numbers are its graph's: the same file under another name or
// in another directory gives the same bytes; subjects in directories of
// their own spread over the shards.
TEST(Ratios, NumbersBelongToTheGraphNotItsName) {
    Workspace w;
    fs::create_directories(w.data / "sub-01");
    writeFile(w.data / "sub-01" / "connectome_graph.txt", ringMatrix(16));
    writeFile(w.data / "renamed_graph.txt", ringMatrix(16));
    const ToolRun run = w.run({"--references", "5", "--table", "-", "data", joined("data", "sub-01")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = tableRows(run.out);
    ASSERT_EQ(rows.size(), 2u);
    for (int column = kGamma; column <= kLambda; ++column) {
        EXPECT_EQ(field(rows[0], column), field(rows[1], column));
    }
    EXPECT_EQ(readFile(w.data / "renamed_gamma.txt"), readFile(w.data / "sub-01" / "connectome_gamma.txt"));

    std::size_t inFirst = 0;
    for (int subject = 1; subject <= 12; ++subject) {
        const std::string name = "sub-" + std::to_string(subject);
        fs::create_directories(w.root.path / "derivatives" / name);
        writeFile(w.root.path / "derivatives" / name / "connectome_graph.txt", ringMatrix(10));
        const ToolRun first = w.run({"--shard", "1/2", "--references", "1", "--table", "-",
                                     joined("derivatives", name)});
        inFirst += tableRows(first.out).size();
    }
    EXPECT_GT(inFirst, 0u);
    EXPECT_LT(inFirst, 12u) << "one shard took every subject";
}

// 0/0 is no ratio: a cycle's C and its references' are 0.
TEST(Ratios, ZeroOverZeroIsNotFinite) {
    Workspace w;
    writeFile(w.data / "cycle_graph.txt", "a b\nb c\nc d\nd e\ne f\nf a\n");
    const ToolRun run = w.run({"--format", "edges", "--references", "3", "--table", "-", "data"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(w.data / "cycle_gamma.txt"), "nan\n");
    EXPECT_EQ(field(tableRows(run.out)[0], kGamma), "nan");
    EXPECT_EQ(field(tableRows(run.out)[0], kStatus), "not finite");
}

// Integer weights tie at a density's cutoff: the toolbox's column order by
// default, row order when asked, and the ties counted in the table.
TEST(Ratios, TiesAtTheDensityCutoff) {
    Workspace w;
    // Five pairs weigh 3, (0,5) and (3,4) 2: a density of 6 pairs keeps one
    // of the 2s, (3,4) in column order, (0,5) in row order.
    writeFile(w.data / "w_graph.txt",
              "0 3 1 0 0 2\n3 0 3 1 0 0\n1 3 0 3 3 0\n0 1 3 0 2 0\n0 0 3 2 0 3\n2 0 0 0 3 0\n");
    const ToolRun column = w.run({"--density", "0.4", "--references", "2", "--table", "-", "data"});
    const ToolRun row = w.run({"--density", "0.4", "--density-ties", "row", "--references", "2", "--table", "-", "data"});
    ASSERT_EQ(column.status, 0) << column.err;
    ASSERT_EQ(row.status, 0) << row.err;
    EXPECT_EQ(field(tableRows(column.out)[0], kTies), "2");
    EXPECT_EQ(field(tableRows(column.out)[0], 3), "6");
    EXPECT_EQ(field(tableRows(column.out)[0], 5), "0.27777777777777773") << "the triangle 2-3-4";
    EXPECT_EQ(field(tableRows(row.out)[0], 5), "0") << "a ring with a tail";
}

TEST(Ratios, AFileThatCannotBeWritten) {
    Workspace w;
    writeFile(w.data / "n_graph.txt", ringMatrix(10));
    fs::create_directory(w.data / "n_lambda.txt");
    const ToolRun run = w.run({"--references", "2", "--table", "-", "data"});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(linesMatch(run.err, "smallworld-ratios: can't write " + joined("data", "n_lambda.txt") + ": *\n"));
    EXPECT_EQ(field(tableRows(run.out)[0], kStatus), "not written");
}

// A network's lambda and gamma files are of one run: a failure between the
// two puts the old lambda file back beside the old gamma file (it was
// removed, and the old pair lost, before).
TEST(Ratios, LambdaAndGammaFilesAreWrittenTogether) {
    if (toolSeparator() != '/') {
        GTEST_SKIP() << "the fault library is for the Linux program";
    }
    struct Case {
        const char* fault;
        bool lambdaLeft;
        std::string err;
    };
    const Case cases[] = {
        {"rename:EXDEV:1", true, "smallworld-ratios: can't write data/n_lambda.txt: Invalid cross-device link\n"},
        {"rename:EXDEV:2", true,
         "smallworld-ratios: can't write data/n_gamma.txt: Invalid cross-device link\n"
         "smallworld-ratios: put data/n_lambda.txt back as it was, beside the earlier gamma file\n"},
        // The gamma file cannot be written at all: the lambda file was
        // never replaced.
        {"write:ENOSPC:2", true, "smallworld-ratios: can't write data/n_gamma.txt: No space left on device\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Workspace w;
        writeFile(w.data / "n_graph.txt", ringMatrix(10));
        writeFile(w.data / "n_lambda.txt", "0.5\n");
        writeFile(w.data / "n_gamma.txt", "2\n");
        const ToolRun run = runTool({"--references", "2", "data"}, w.root.path.string(), withFaults(c.fault));
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(readFile(w.data / "n_gamma.txt"), "2\n") << "the old gamma file";
        EXPECT_EQ(fs::exists(w.data / "n_lambda.txt"), c.lambdaLeft);
        if (c.lambdaLeft) {
            EXPECT_EQ(readFile(w.data / "n_lambda.txt"), "0.5\n") << "the old pair, whole";
        }
    }
    // The references are written with the ratio files or not at all: a full
    // disk at the gamma file leaves no new references file of its run.
    Workspace w;
    writeFile(w.data / "n_graph.txt", ringMatrix(10));
    const ToolRun run = runTool({"--references", "2", "--write-references", "edges", "data"}, w.root.path.string(),
                                withFaults("write:ENOSPC:2"));
    EXPECT_EQ(run.status, 3);
    EXPECT_FALSE(fs::exists(w.data / "n_references.txt"));
    EXPECT_FALSE(fs::exists(w.data / "n_lambda.txt"));
}

// A graph that cannot be read at its second reading, after it was checked,
// stops a study without -k there: the networks before it keep their files,
// the ones after it are not computed, and the table says so.
TEST(Ratios, AGraphLostAfterItsCheckStopsTheStudyThere) {
    if (toolSeparator() != '/') {
        GTEST_SKIP() << "the fault library is for the Linux program";
    }
    Workspace w;
    for (const char* network : {"a", "b", "c"}) {
        writeFile(w.data / (std::string(network) + "_graph.txt"), ringMatrix(10));
    }
    // b's graph is opened once to list it, three times to check it (its
    // first bytes, then the text twice) and as often to compute it.
    ToolSetup setup = withFaults("open:EACCES:5:b_graph.txt");
    const ToolRun run = runTool({"--references", "2", "--table", "t.tsv", "data"}, w.root.path.string(), setup);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "smallworld-ratios: can't read data/b_graph.txt: Permission denied\n"
              "smallworld-ratios: stopped at data/b_graph.txt; the networks before it were written (--keep-going "
              "computes the others)\n");
    EXPECT_EQ(w.names(), (std::vector<std::string>{"a_gamma.txt", "a_graph.txt", "a_lambda.txt", "a_status.txt",
                                                   "b_graph.txt", "c_graph.txt"}));
    const std::vector<std::string> rows = tableRows(readFile(w.root.path / "t.tsv"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(field(rows[0], kStatus), "ok");
    EXPECT_EQ(field(rows[1], kStatus), "can't read: Permission denied");
    EXPECT_EQ(field(rows[2], kStatus), "not computed");
}

// Descriptors the process lacks are no network's fault: the run refuses to
// start instead of refusing every network.
TEST(Ratios, TooFewFileDescriptorsStopTheRunBeforeItStarts) {
    if (toolSeparator() != '/') {
        GTEST_SKIP() << "descriptor limits are the Linux program's";
    }
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
#endif
    Workspace w;
    writeFile(w.data / "n_graph.txt", ringMatrix(10));
    ToolSetup setup;
    setup.openFileLimit = 4;
    const ToolRun starved = runTool({"--references", "2", "data"}, w.root.path.string(), setup);
    EXPECT_EQ(starved.status, 1);
    EXPECT_EQ(starved.err,
              "smallworld-ratios: too few file descriptors free (1 of the 2 needed; raise the limit: ulimit -n); "
              "nothing was computed\n");
    EXPECT_EQ(w.names(), std::vector<std::string>{"n_graph.txt"});
    setup.openFileLimit = 5;
    EXPECT_EQ(runTool({"--references", "2", "--table", "t.tsv", "data"}, w.root.path.string(), setup).status, 0)
        << "2 are enough";
}

// Lattice references add omega, SWI and their columns, and the omega file
// beside the lambda and gamma files, written with them or not at all; the
// same bytes on any number of threads.
TEST(Ratios, LatticeReferencesGiveOmegaAndItsFile) {
    Workspace w;
    writeFile(w.data / "n_graph.txt", ringMatrix(24));
    const ToolRun plain = w.run({"--references", "3", "--table", "-", "data"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string plainRow = tableRows(plain.out)[0];
    EXPECT_EQ(field(plainRow, kLatticeReferences), "0");
    for (const int column : {kLatticeSwapsMade, kClusteringLattMean, kOmega, kSwi}) {
        EXPECT_EQ(field(plainRow, column), "") << "column " << column;
    }
    EXPECT_FALSE(fs::exists(w.data / "n_omega.txt"));

    const std::vector<std::string> args = {"--references", "3", "--lattice-references", "3", "--table", "-", "data"};
    const ToolRun one = w.run({"-j", "1", args[0], args[1], args[2], args[3], args[4], args[5], args[6]});
    ASSERT_EQ(one.status, 0) << one.err;
    const std::string row = tableRows(one.out)[0];
    EXPECT_EQ(readFile(w.data / "n_omega.txt"), field(row, kOmega) + "\n");
    EXPECT_EQ(field(row, kGamma), field(plainRow, kGamma)) << "the random references as they were";
    EXPECT_EQ(field(row, kLatticeOrder), "random");
    EXPECT_GT(std::stod(field(row, kLatticeSwapsMade)), 0.0);
    EXPECT_GT(std::stod(field(row, kClusteringLattMax)), std::stod(field(row, 5)));
    EXPECT_NE(field(row, kSwi), "");
    EXPECT_EQ(field(row, kStatus), "ok");
    EXPECT_EQ(w.run({"-j", "2", args[0], args[1], args[2], args[3], args[4], args[5], args[6]}).out, one.out);

    if (toolSeparator() == '/') {
        // The omega file's rename fails after the other two were replaced:
        // the earlier lambda and gamma files are put back, and the set is
        // the earlier run's, not a mix and not a loss.
        writeFile(w.data / "n_lambda.txt", "0.5\n");
        writeFile(w.data / "n_gamma.txt", "0.25\n");
        const ToolRun failed = runTool(args, w.root.path.string(), withFaults("rename:EXDEV:3"));
        EXPECT_EQ(failed.status, 3);
        EXPECT_EQ(withoutLatticeCaps(failed.err),
                  "smallworld-ratios: can't write data/n_omega.txt: Invalid cross-device link\n"
                  "smallworld-ratios: put data/n_lambda.txt back as it was, beside the earlier omega file\n"
                  "smallworld-ratios: put data/n_gamma.txt back as it was, beside the earlier omega file\n");
        EXPECT_EQ(readFile(w.data / "n_lambda.txt"), "0.5\n");
        EXPECT_EQ(readFile(w.data / "n_gamma.txt"), "0.25\n");
        EXPECT_EQ(readFile(w.data / "n_omega.txt"), field(row, kOmega) + "\n") << "the old one, as it was";
        // Where there was no earlier file, the new one goes.
        fs::remove(w.data / "n_lambda.txt");
        fs::remove(w.data / "n_gamma.txt");
        const ToolRun fresh = runTool(args, w.root.path.string(), withFaults("rename:EXDEV:3"));
        EXPECT_EQ(withoutLatticeCaps(fresh.err),
                  "smallworld-ratios: can't write data/n_omega.txt: Invalid cross-device link\n"
                  "smallworld-ratios: removed data/n_lambda.txt, which has no omega file of its run beside it\n"
                  "smallworld-ratios: removed data/n_gamma.txt, which has no omega file of its run beside it\n");
        EXPECT_EQ(w.names(), (std::vector<std::string>{"n_graph.txt", "n_omega.txt", "n_status.txt"}));
    }
}

// A sweep reads each graph once and analyses it at each value: the files
// named after the value, a row a value, each the numbers of a run at that
// value alone; the AUC file the trapezoid rule over the rows.
TEST(Ratios, ASweepIsEachValuesRunInOne) {
    // 16 nodes, every pair weighted, no two weights alike.
    std::string matrix;
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) {
            const int gap = std::min(std::abs(i - j), 16 - std::abs(i - j));
            const int low = std::min(i, j);
            const int high = std::max(i, j);
            matrix += (i == j ? std::string("0") : std::to_string(1000 - 50 * gap + low * 16 + high)) + ' ';
        }
        matrix += '\n';
    }
    Workspace w;
    writeFile(w.data / "n_graph.txt", matrix);
    // Opened once to list it, three times to check it and three to compute
    // it, whatever the number of values: an eighth open would fail.
    ToolSetup setup = toolSeparator() == '/' ? withFaults("open:EACCES:8:n_graph.txt") : ToolSetup{};
    const ToolRun sweep = runTool({"--density", "0.3:0.5:0.1", "--references", "3", "--swp", "--lattice-references", "2",
                                   "--table", "t.tsv", "--auc", "a.tsv", "data"},
                                  w.root.path.string(), setup);
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    const std::vector<std::string> rows = tableRows(readFile(w.root.path / "t.tsv"));
    ASSERT_EQ(rows.size(), 3u);
    const char* values[] = {"0.3", "0.4", "0.5"};
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(values[v]);
        EXPECT_EQ(field(rows[v], 1), "n");
        EXPECT_EQ(field(rows[v], kSweepValue), values[v]);
        EXPECT_EQ(field(rows[v], kRule), "density 0.3:0.5:0.1 column");
        const std::string stem = std::string("n_density-") + values[v];
        EXPECT_EQ(readFile(w.data / (stem + "_gamma.txt")), field(rows[v], kGamma) + "\n");
        Workspace alone;
        writeFile(alone.data / "n_graph.txt", matrix);
        const ToolRun single = alone.run({"--density", values[v], "--references", "3", "--table", "-", "data"});
        const std::string row = tableRows(single.out)[0];
        EXPECT_EQ(field(row, kGamma), field(rows[v], kGamma));
        EXPECT_EQ(field(row, kLambda), field(rows[v], kLambda));
        EXPECT_EQ(field(row, 3), field(rows[v], 3)) << "edges";
    }
    const std::vector<std::string> auc = tableRows(readFile(w.root.path / "a.tsv"));
    ASSERT_EQ(auc.size(), 1u);
    EXPECT_EQ(auc[0].substr(0, auc[0].find('\t', auc[0].find('\t', auc[0].find('\t') + 1) + 1)),
              "data\tn\t0.3:0.5:0.1");
    // Each auc_ column is the trapezoid of its own measure's curve in the table.
    const std::pair<int, int> curves[] = {{4, 13}, {5, kGamma}, {6, kLambda}, {7, kOmega}, {8, 5}, {9, 6}, {10, kSwp}};
    for (const auto& [area, measure] : curves) {
        double expected = 0;
        for (int v = 0; v + 1 < 3; ++v) {
            expected += 0.1 * (std::stod(field(rows[v], measure)) + std::stod(field(rows[v + 1], measure))) / 2;
        }
        EXPECT_DOUBLE_EQ(std::stod(field(auc[0], area)), expected) << "auc column " << area;
    }
    EXPECT_EQ(field(auc[0], 11), "ok");
    EXPECT_EQ(w.run({"--auc", "a.tsv", "data"}).status, 1) << "--auc without a sweep";
}

// --output-dir gathers every network's files in one directory, and refuses
// a study two of whose networks would write one file there; --no-files
// writes the table alone.
TEST(Ratios, FilesGoWhereTheyAreAsked) {
    Workspace w;
    fs::create_directories(w.root.path / "a");
    fs::create_directories(w.root.path / "out");
    writeFile(w.root.path / "a" / "n_graph.txt", ringMatrix(10));
    writeFile(w.data / "m_graph.txt", ringMatrix(11));
    ASSERT_EQ(w.run({"--references", "2", "--output-dir", "out", "a", "data"}).status, 0);
    EXPECT_TRUE(fs::exists(w.root.path / "out" / "n_lambda.txt"));
    EXPECT_TRUE(fs::exists(w.root.path / "out" / "m_gamma.txt"));
    EXPECT_EQ(w.names(), std::vector<std::string>{"m_graph.txt"}) << "nothing beside the graphs";

    writeFile(w.data / "n_graph.txt", ringMatrix(12));
    const ToolRun clash = w.run({"--references", "2", "--output-dir", "out", "a", "data"});
    EXPECT_EQ(clash.status, 1);
    EXPECT_EQ(clash.err, "smallworld-ratios: " + joined("a", "n_graph.txt") + " and " + joined("data", "n_graph.txt") +
                             " would both write " + joined("out", "n_lambda.txt") + "; nothing was computed\n");

    const ToolRun tableOnly = w.run({"--references", "2", "--no-files", "--table", "-", "data"});
    EXPECT_EQ(tableOnly.status, 0);
    EXPECT_EQ(tableRows(tableOnly.out).size(), 2u);
    EXPECT_EQ(w.names(), (std::vector<std::string>{"m_graph.txt", "n_graph.txt"}));

    // A directory not there yet is made; its parent must be there; a file
    // is no directory.
    fs::remove(w.data / "n_graph.txt");
    EXPECT_EQ(w.run({"--references", "2", "--output-dir", "made", "data"}).status, 0);
    EXPECT_TRUE(fs::exists(w.root.path / "made" / "m_lambda.txt"));
    const ToolRun deep = w.run({"--output-dir", joined("no", "where"), "data"});
    EXPECT_EQ(deep.status, 1);
    EXPECT_EQ(deep.err.rfind("smallworld-ratios: can't write " + joined("no", "where") + ": ", 0), 0u) << deep.err;
    writeFile(w.root.path / "plain.txt", "");
    const ToolRun file = w.run({"--output-dir", "plain.txt", "data"});
    EXPECT_EQ(file.status, 1);
    EXPECT_EQ(file.err, "smallworld-ratios: can't write plain.txt: a file, not a directory\n");
}

// --weighted measures the weights, refuses those it cannot measure, and
// says which measures a row holds.
TEST(Ratios, WeightedAnalysesMeasureTheWeights) {
    Workspace w;
    writeFile(w.data / "n_graph.txt", "a b 0.9\nb c 0.5\nc d 0.8\nd a 0.3\na c 0.6\nd e 0.7\ne a 0.4\nb e 0.2\n");
    const std::vector<std::string> common = {"--format", "edges", "--references", "3", "--table", "-"};
    const auto rowOf = [&](std::vector<std::string> args) {
        args.insert(args.end(), common.begin(), common.end());
        args.push_back("data");
        const ToolRun run = w.run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return tableRows(run.out).at(0);
    };
    const std::string binary = rowOf({});
    const std::string weighted = rowOf({"--weighted"});
    EXPECT_EQ(field(binary, kMeasures), "binary");
    EXPECT_EQ(field(weighted, kMeasures), "weighted inverse");
    EXPECT_EQ(field(rowOf({"--weighted", "--length", "neglog"}), kMeasures), "weighted neglog");
    EXPECT_NE(field(weighted, 5), field(binary, 5));
    EXPECT_EQ(readFile(w.data / "n_gamma.txt"), field(rowOf({"--weighted"}), kGamma) + "\n");

    writeFile(w.data / "n_graph.txt", "a b 0.9\nb c -0.5\nc d 0.8\nd a 0.3\na c 0.6\nd e 0.7\ne a 0.4\nb e 0.2\n");
    std::vector<std::string> args = {"--weighted"};
    args.insert(args.end(), common.begin(), common.end());
    args.push_back("data");
    const ToolRun negative = w.run(args);
    EXPECT_EQ(negative.status, 2);
    EXPECT_NE(negative.err.find("a weight of -0.5: weighted measures take positive weights (--absolute uses |w|)"),
              std::string::npos)
        << negative.err;
    EXPECT_EQ(field(rowOf({"--weighted", "--absolute"}), kStatus), "ok");
    EXPECT_EQ(w.run({"--length", "neglog", "data"}).status, 1) << "--length without --weighted";
}

// --swp fills the propensity's columns of every row, binary or weighted,
// changes no other number, and leaves them empty without it; the files
// stay lambda and gamma.
TEST(Ratios, ThePropensityFillsItsColumns) {
    Workspace w;
    std::string ring;  // 16 nodes, each joined to the two nearest on each side, as an edge list
    for (int i = 0; i < 16; ++i) {
        ring += std::to_string(i) + " " + std::to_string((i + 1) % 16) + "\n" + std::to_string(i) + " " +
                std::to_string((i + 2) % 16) + "\n";
    }
    writeFile(w.data / "n_graph.txt", ring);
    const auto rowOf = [&](std::vector<std::string> args) {
        for (const char* common : {"--format", "edges", "--references", "3", "--table", "-", "data"}) {
            args.emplace_back(common);
        }
        const ToolRun run = w.run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return tableRows(run.out).at(0);
    };
    for (const bool weighted : {false, true}) {
        const std::vector<std::string> measures = weighted ? std::vector<std::string>{"--weighted"}
                                                           : std::vector<std::string>{};
        const std::string without = rowOf(measures);
        std::vector<std::string> args = measures;
        args.emplace_back("--swp");
        const std::string with = rowOf(args);
        for (const Column c : {kSwp, kDeltaC, kDeltaL}) {
            EXPECT_EQ(field(without, c), "");
            const double value = std::stod(field(with, c));
            EXPECT_TRUE(value >= 0 && value <= 1) << field(with, c);
        }
        // A ring is its own lattice: at the lattice's end.
        EXPECT_EQ(field(with, kDeltaC), "0");
        EXPECT_EQ(field(with, kDeltaL), "1");
        EXPECT_EQ(field(with, kStatus), "ok");
        for (int c = 0; c < kSwp; ++c) {
            EXPECT_EQ(field(with, c), field(without, c)) << "column " << c;
        }
    }
    EXPECT_EQ(w.names(), (std::vector<std::string>{"n_gamma.txt", "n_graph.txt", "n_lambda.txt", "n_status.txt"}));

    // A cycle: its random network of as many edges as nodes is disconnected,
    // which the row's delta_l and a warning say.
    std::string cycle;
    for (int i = 0; i < 30; ++i) {
        cycle += std::to_string(i) + " " + std::to_string((i + 1) % 30) + "\n";
    }
    writeFile(w.data / "n_graph.txt", cycle);
    const ToolRun run = w.run({"--format", "edges", "--references", "3", "--swp", "--table", "-", "data"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(field(tableRows(run.out).at(0), kDeltaL), "1");
    EXPECT_EQ(run.err, "smallworld-ratios: " + joined("data", "n_graph.txt") +
                           ": the propensity's random network or lattice is disconnected: delta_l is 1, as the "
                           "paper takes an infinite path length\n");
}

// A name whose gamma file's name fits and whose lambda file's does not is
// refused before anything is written.
TEST(Ratios, OutputNamesThatCannotBeMadeRefuseTheirNetwork) {
    Workspace w;
    const std::string network(245, 'n');
    writeFile(w.data / (network + ".txt"), ringMatrix(10));
    const ToolRun run = w.run({"--suffix", ".txt", "--references", "2", "data"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("its lambda file's name would be 256"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(w.data / (network + "_gamma.txt")));
}

// A name with a line end does not split its diagnostic line.
TEST(Ratios, ANameWithALineEndIsQuotedInItsDiagnostic) {
    if (toolSeparator() != '/') {
        GTEST_SKIP() << "Windows names hold no line end";
    }
    Workspace w;
    writeFile(w.data / "two\nlines_graph.txt", "0 1\n1 0\n");
    const ToolRun run = w.run({"--references", "2", "data"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "smallworld-ratios: refused \"data/two\\nlines_graph.txt\": too small to rewire: 2 nodes, 1 edges "
              "(at least 4 and 2)");
}

// SIGTERM while a network's files are written (a's gamma file, its lambda
// file written in full beside its name): the study ends itself there. a's
// files are finished whole, b is not computed, the table holds a's row and
// marks b's interrupted (a merge refuses it as a whole study), no temporary
// is left, the process ends as SIGTERM ends it, and the same study run
// again gives the bytes of one never interrupted.
TEST(Ratios, AnInterruptedStudyKeepsWhatFinished) {
    if (toolSeparator() != '/') {
        GTEST_SKIP() << "the fault library is for the Linux program";
    }
    Workspace w;
    writeFile(w.data / "a_graph.txt", ringMatrix(16));
    writeFile(w.data / "b_graph.txt", ringMatrix(20));
    const ToolRun ended = runTool({"--references", "5", "--table", "t.tsv", "data"}, w.root.path.string(),
                                  withFaults("write:SIGTERM:2"));
    EXPECT_EQ(ended.status, 128 + SIGTERM);
    EXPECT_EQ(ended.err,
              "smallworld-ratios: interrupted: 1 of 2 networks computed and their files written; the table marks "
              "the others interrupted\n");
    EXPECT_EQ(w.names(), (std::vector<std::string>{"a_gamma.txt", "a_graph.txt", "a_lambda.txt", "a_status.txt",
                                                   "b_graph.txt"}));
    const std::vector<std::string> rows = tableRows(readFile(w.root.path / "t.tsv"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(field(rows[0], kStatus), "ok");
    EXPECT_EQ(field(rows[0], kLambda) + "\n", readFile(w.data / "a_lambda.txt"));
    EXPECT_EQ(field(rows[1], kStatus), "interrupted");
    const ToolRun merged = w.run({"--merge-tables", "all.tsv", "t.tsv"});
    EXPECT_EQ(merged.status, 1);
    EXPECT_EQ(merged.err, "smallworld-ratios: can't merge all.tsv: table 1 is of an interrupted run (network b): "
                          "run its networks again\n");
    EXPECT_EQ(w.run({"--references", "5", "data"}).status, 0);

    Workspace fresh;
    writeFile(fresh.data / "a_graph.txt", ringMatrix(16));
    writeFile(fresh.data / "b_graph.txt", ringMatrix(20));
    EXPECT_EQ(fresh.run({"--references", "5", "data"}).status, 0);
    EXPECT_EQ(readFile(fresh.data / "a_gamma.txt"), readFile(w.data / "a_gamma.txt"));
    EXPECT_EQ(readFile(fresh.data / "b_lambda.txt"), readFile(w.data / "b_lambda.txt"));
}

// A study split over the tasks of a job array, each with its own table,
// gives, merged, the files and the table of one run, byte for byte, however
// the tables are ordered; on many threads too.
TEST(Ratios, ShardsMergeIntoTheTableOfOneRun) {
    const auto study = [](Workspace& w) {
        fs::create_directory(w.root.path / "second");
        for (int k = 0; k < 12; ++k) {
            const fs::path dir = k % 3 == 0 ? w.root.path / "second" : w.data;
            writeFile(dir / ("sub-" + std::to_string(k) + "_graph.txt"), ringMatrix(10 + k));
        }
    };
    Workspace one;
    study(one);
    ASSERT_EQ(one.run({"-j", "8", "--references", "4", "--table", "one.tsv", "data", "second"}).status, 0);

    Workspace split;
    study(split);
    std::vector<std::string> merge = {"--merge-tables", "merged.tsv"};
    std::size_t rows = 0;
    for (int shard = 4; shard >= 1; --shard) {
        const std::string table = "s" + std::to_string(shard) + ".tsv";
        const ToolRun run = split.run({"--shard", std::to_string(shard) + "/4", "-j", "3", "--references", "4",
                                       "--table", table, "data", "second"});
        EXPECT_EQ(run.status, 0) << run.err;
        rows += tableRows(readFile(split.root.path / table)).size();
        merge.push_back(table);
    }
    EXPECT_EQ(rows, 12u) << "each network in one shard";
    const ToolRun merged = split.run(merge);
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(readFile(split.root.path / "merged.tsv"), readFile(one.root.path / "one.tsv"));
    for (const std::string dir : {"data", "second"}) {
        for (const auto& entry : fs::directory_iterator(one.root.path / dir)) {
            EXPECT_EQ(readFile(split.root.path / dir / entry.path().filename()), readFile(entry.path()))
                << entry.path();
        }
    }
    // A network in two tables, or a table of something else, is refused.
    const ToolRun twice = split.run({"--merge-tables", "x.tsv", "s1.tsv", "s1.tsv"});
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("tables 1 and 2 are both shard 1/4"), std::string::npos) << twice.err;
    EXPECT_EQ(split.run({"--merge-tables", "x.tsv", "s1.tsv", joined("data", "sub-1_graph.txt")}).status, 1);
    EXPECT_FALSE(fs::exists(split.root.path / "x.tsv"));

    // Tables that no shards of one run could have written are refused: a
    // row cut short, other settings, smallworld's own table; and an output
    // that is a directory, before anything is read.
    const std::string s1 = readFile(split.root.path / "s1.tsv");
    const std::string firstRow = s1.substr(s1.find('\n') + 1, s1.find('\n', s1.find('\n') + 1) - s1.find('\n'));
    writeFile(split.root.path / "cut.tsv", s1.substr(0, s1.find('\n') + 1) + firstRow.substr(0, 20) + "\n");
    const ToolRun otherSeed = split.run({"--shard", "2/4", "--seed", "7", "--references", "4", "--table", "seed7.tsv",
                                         "data", "second"});
    ASSERT_EQ(otherSeed.status, 0);
    writeFile(split.root.path / "sigma.tsv", "directory\tnetwork\tlambda\tgamma\tsigma\tstatus\nd\ta\t1\t2\t2\tok\n");
    // Shards missing, or one cut at a row boundary, saved again with CR LF
    // or an empty line at its end: no whole study.
    const std::string s2 = readFile(split.root.path / "s2.tsv");
    writeFile(split.root.path / "s2cut.tsv", s2.substr(0, s2.rfind('\n', s2.size() - 2) + 1));
    std::string crlf;
    for (const char c : s2) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    writeFile(split.root.path / "s2crlf.tsv", crlf);
    writeFile(split.root.path / "s2blank.tsv", s2 + "\n");
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"s1.tsv", "s3.tsv", "s4.tsv"}, "3 tables of 4 shards (none holds 2/4): not the whole study"},
        {{"s1.tsv", "s2cut.tsv", "s3.tsv", "s4.tsv"}, "table 2 (shard 2/4) holds "},
        {{"s1.tsv", "s2crlf.tsv", "s3.tsv", "s4.tsv"}, "table 2 has CR LF line ends"},
        {{"s1.tsv", "s2blank.tsv", "s3.tsv", "s4.tsv"}, "table 2 ends with an empty line"},
        {{"s1.tsv", "cut.tsv"}, "fields, not 71"},
        {{"s1.tsv", "seed7.tsv"}, "seed 7 where the first row has 1: not shards of one run"},
        {{"sigma.tsv"}, "is not a table of smallworld-ratios"},
    };
    for (const auto& [tables, reason] : refused) {
        std::vector<std::string> args = {"--merge-tables", "x.tsv"};
        args.insert(args.end(), tables.begin(), tables.end());
        const ToolRun run = split.run(args);
        EXPECT_EQ(run.status, 1) << reason;
        EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(split.root.path / "x.tsv"));
    }
    // An output forgotten (a shell's glob giving s1.tsv in its place), or an
    // output that is a table already, is refused, not replaced.
    const std::string before = readFile(split.root.path / "s1.tsv");
    const ToolRun forgotten = split.run({"--merge-tables", "s1.tsv", "s2.tsv", "s3.tsv", "s4.tsv"});
    EXPECT_EQ(forgotten.status, 1);
    EXPECT_EQ(forgotten.err, "smallworld-ratios: --merge-tables s1.tsv is a table of smallworld-ratios already (a "
                             "shard's, or an earlier merge): merge into a new file, or remove it first\n");
    const ToolRun itself = split.run({"--merge-tables", "s1.tsv", "s1.tsv", "s2.tsv", "s3.tsv", "s4.tsv"});
    EXPECT_EQ(itself.status, 1);
    EXPECT_EQ(itself.err, "smallworld-ratios: --merge-tables s1.tsv is also one of the tables to merge; the output "
                          "comes first: --merge-tables OUT TABLE...\n");
    EXPECT_EQ(readFile(split.root.path / "s1.tsv"), before);
    const ToolRun intoDirectory = split.run({"--merge-tables", "data", "s1.tsv"});
    EXPECT_EQ(intoDirectory.status, 1);
    EXPECT_NE(intoDirectory.err.find("needs a file name, not the directory data"), std::string::npos)
        << intoDirectory.err;
}

// One network per subject directory, as a job array over derivatives/*/
// lays them out: the shards' tables merge into the single run's.
TEST(Ratios, ShardsOfSubjectDirectoriesMergeIntoOneRun) {
    Workspace w;
    std::vector<std::string> dirs;
    for (int subject = 1; subject <= 12; ++subject) {
        const std::string name = std::string("sub-") + (subject < 10 ? "0" : "") + std::to_string(subject);
        fs::create_directories(w.root.path / "derivatives" / name);
        writeFile(w.root.path / "derivatives" / name / "connectome_graph.txt", ringMatrix(10 + subject % 4));
        dirs.push_back(joined("derivatives", name));
    }
    std::vector<std::string> whole = {"--references", "3", "--table", "one.tsv"};
    whole.insert(whole.end(), dirs.begin(), dirs.end());
    ASSERT_EQ(w.run(whole).status, 0);
    std::vector<std::string> merge = {"--merge-tables", "merged.tsv"};
    for (int shard = 1; shard <= 3; ++shard) {
        std::vector<std::string> args = {"--shard", std::to_string(shard) + "/3", "--references", "3", "--table",
                                         "s" + std::to_string(shard) + ".tsv"};
        args.insert(args.end(), dirs.begin(), dirs.end());
        ASSERT_EQ(w.run(args).status, 0);
        merge.push_back("s" + std::to_string(shard) + ".tsv");
    }
    ASSERT_EQ(w.run(merge).status, 0);
    EXPECT_EQ(readFile(w.root.path / "merged.tsv"), readFile(w.root.path / "one.tsv"));
}

// Each network's status goes beside its ratio files, for the second stage:
// a graph so dense that its references meet the swap cap is not ok there
// either.
TEST(Ratios, EachNetworksStatusGoesBesideItsFiles) {
    Workspace w;
    std::string dense;
    for (int i = 0; i < 12; ++i) {
        for (int j = 0; j < 12; ++j) {
            const bool missing = i == j || (i + j == 1 && i * j == 0) || (std::min(i, j) == 2 && std::max(i, j) == 3);
            dense += std::string(j > 0 ? " " : "") + (missing ? "0" : "1");
        }
        dense += '\n';
    }
    writeFile(w.data / "dense_graph.txt", dense);
    writeFile(w.data / "ring_graph.txt", ringMatrix(24));
    const ToolRun run = w.run({"--references", "2", "--swaps", "1", "data"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(w.data / "dense_status.txt"), "swap cap reached\n");
    EXPECT_EQ(readFile(w.data / "ring_status.txt"), "ok\n");
    EXPECT_NE(run.err.find("dense_graph.txt: 2 of 2 references met the cap"), std::string::npos) << run.err;
}

// A network refused on a rerun (its graph now disconnected) keeps no
// earlier lambda and gamma files under the names the stages read: they are
// set aside, never deleted, and the table and standard error say so.
TEST(Ratios, ARefusedNetworksEarlierFilesAreSetAside) {
    Workspace w;
    writeFile(w.data / "n_graph.txt", ringMatrix(12));
    writeFile(w.data / "n_lambda.txt.stale", "an older one, kept\n");
    ASSERT_EQ(w.run({"--references", "2", "--write-references", "edges", "data"}).status, 0);
    const std::string lambda = readFile(w.data / "n_lambda.txt");
    std::string text;  // two rings of 6, no edge between them
    for (int i = 0; i < 12; ++i) {
        for (int j = 0; j < 12; ++j) {
            const bool edge = i / 6 == j / 6 && (std::abs(i - j) == 1 || std::abs(i - j) == 5);
            text += std::string(j > 0 ? " " : "") + (edge ? "1" : "0");
        }
        text += '\n';
    }
    writeFile(w.data / "n_graph.txt", text);
    const ToolRun run = w.run({"-k", "--references", "2", "--table", "t.tsv", "data"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "smallworld-ratios: refused " + joined("data", "n_graph.txt") + ": disconnected: 2 components (--largest-component analyses "
              "the largest)\n"
              "smallworld-ratios: set " + joined("data", "n_lambda.txt") + " of an earlier run aside as n_lambda.txt.stale-2, as its "
              "network is now refused\n"
              "smallworld-ratios: set " + joined("data", "n_gamma.txt") + " of an earlier run aside as n_gamma.txt.stale, as its network "
              "is now refused\n"
              "smallworld-ratios: set " + joined("data", "n_status.txt") + " of an earlier run aside as n_status.txt.stale, as its "
              "network is now refused\n"
              "smallworld-ratios: set " + joined("data", "n_references.txt") + " of an earlier run aside as "
              "n_references.txt.stale, as its network is now refused\n");
    EXPECT_EQ(w.names(), (std::vector<std::string>{"n_gamma.txt.stale", "n_graph.txt", "n_lambda.txt.stale",
                                                   "n_lambda.txt.stale-2", "n_references.txt.stale",
                                                   "n_status.txt.stale"}));
    EXPECT_EQ(readFile(w.data / "n_lambda.txt.stale-2"), lambda);
    EXPECT_EQ(readFile(w.data / "n_lambda.txt.stale"), "an older one, kept\n");
    EXPECT_EQ(field(tableRows(readFile(w.root.path / "t.tsv"))[0], kStatus),
              "disconnected: 2 components (--largest-component analyses the largest); earlier files set aside as "
              "n_lambda.txt.stale-2, n_gamma.txt.stale, n_status.txt.stale, n_references.txt.stale");
}

// No output of a run replaces another of its outputs or inputs, whatever
// the spelling of its path: checked before anything is computed.
TEST(Ratios, NoOutputReplacesAnother) {
    Workspace w;
    writeFile(w.data / "n_graph.txt", ringMatrix(12));
    const std::string lambda = joined("data", "n_lambda.txt");
    const std::string dotted = joined(".", joined("data", joined("..", joined("data", "n_gamma.txt"))));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"--table", lambda, "data"},
         "smallworld-ratios: --table " + lambda + " is a file network n writes; nothing was computed\n"},
        {{"--table", dotted, "data"},
         "smallworld-ratios: --table " + dotted + " is a file network n writes; nothing was computed\n"},
        {{"--density", "0.5,0.6", "--table", "x.tsv", "--auc", joined(".", "x.tsv"), "data"},
         "smallworld-ratios: --table and --auc name one file, " + joined(".", "x.tsv") + "; nothing was computed\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = w.run(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(w.names(), std::vector<std::string>{"n_graph.txt"});
    }
    // An existing lambda file by the table's name: not replaced by either.
    writeFile(w.data / "n_lambda.txt", "0.5\n");
    EXPECT_EQ(w.run({"--table", lambda, "data"}).status, 1);
    EXPECT_EQ(readFile(w.data / "n_lambda.txt"), "0.5\n");
}

// A .npy stack's slices are networks <file>_<k>: one named as another graph
// file's network would write that network's files, and is refused.
TEST(Ratios, ASliceNamedAsAnotherNetworkIsRefused) {
    Workspace w;
    std::string header = "{'descr': '|u1', 'fortran_order': False, 'shape': (2, 4, 4), }";
    header.resize(117, ' ');
    header += '\n';
    std::string npy = std::string("\x93NUMPY\x01\x00", 8) + static_cast<char>(header.size()) + '\0' + header;
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                npy += static_cast<char>((i + 1) % 4 == j || (j + 1) % 4 == i ? 1 : 0);
            }
        }
    }
    writeFile(w.data / "cohort_graph.txt", npy);
    writeFile(w.data / "cohort_1_graph.txt", ringMatrix(12));
    const ToolRun run = w.run({"data"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "smallworld-ratios: " + joined("data", "cohort_1_graph.txt") + " and " +
                           joined("data", "cohort_graph.txt") + " [1] would both write " +
                           joined("data", "cohort_1_lambda.txt") + "; nothing was computed\n");
}

// A table that cannot be written is found before the first reference, not
// after hours of them (with --no-files every number was lost).
TEST(Ratios, AnUnwritableTablePlaceIsFoundFirst) {
    if (toolSeparator() != '/') {
        GTEST_SKIP() << "the fault library is for the Linux program";
    }
    Workspace w;
    writeFile(w.data / "n_graph.txt", ringMatrix(12));
    const ToolRun run = runTool({"--references", "2", "--table", "t.tsv", "data"}, w.root.path.string(),
                                withFaults("open:EROFS:1:.smallworld-"));
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "smallworld-ratios: can't write t.tsv: Read-only file system; nothing was computed\n");
    EXPECT_EQ(w.names(), std::vector<std::string>{"n_graph.txt"});
    EXPECT_FALSE(fs::exists(w.root.path / "t.tsv"));
}

// A data directory given twice is studied once, and options the run would
// not heed are said, so that none is taken for heeded.
TEST(Ratios, WhatARunWouldNotHeedIsSaid) {
    Workspace w;
    writeFile(w.data / "n_graph.txt", ringMatrix(12));
    const std::string again = joined(".", "data");
    const ToolRun twice = w.run({"--references", "2", "--table", "-", "data", again});
    EXPECT_EQ(twice.status, 0);
    EXPECT_EQ(twice.err, "smallworld-ratios: " + again + " is data, given before: its networks are studied once\n");
    EXPECT_EQ(tableRows(twice.out).size(), 1u);
    const ToolRun unheeded = w.run({"--references", "2", "--lattice-order", "file", "--lattice-rule", "networkx",
                                    "--density-ties", "row", "--absolute", "data"});
    EXPECT_EQ(unheeded.status, 0);
    EXPECT_EQ(unheeded.err,
              "smallworld-ratios: option '--lattice-order' does nothing without --lattice-references\n"
              "smallworld-ratios: option '--lattice-rule' does nothing without --lattice-references\n"
              "smallworld-ratios: option '--density-ties' does nothing without --density\n"
              "smallworld-ratios: option '--absolute' does nothing without --density, --threshold or --weighted\n");
    const ToolRun variable = w.run({"--references", "2", "--variable", "CIJ", "--labels", "none", "--delimiter", "space",
                                    "--table", "-", "data"});
    EXPECT_EQ(variable.status, 0);
    EXPECT_EQ(variable.err, "smallworld-ratios: option '--variable' did nothing: no graph file read was a .mat file\n");
    // How the files were read is in the table, for a merge to compare.
    const std::string row = tableRows(variable.out).at(0);
    const std::string readAndAfter = "\tCIJ\tnone\tspace\tbct\tno\t1\t\t\t\t\t\t\t\t\t\tno\tno\t\tno";  // no efficiency: its cells empty
    EXPECT_EQ(row.substr(row.size() - (readAndAfter.size())), readAndAfter);
}

// A density the graph cannot reach is analysed as it is but not ok, said on
// standard error and in the AUC's status; a network reduced to its largest
// component says how many nodes it lost, and the AUC how many of its
// points came from a reduced network.
TEST(Ratios, WhatASweepsPointsStandOnIsSaid) {
    Workspace w;
    std::string text;  // a ring of 10 with chords (25 of 45 pairs), and 2 nodes joined to each other alone
    for (int i = 0; i < 12; ++i) {
        for (int j = 0; j < 12; ++j) {
            const int gap = std::abs(i - j);
            const bool ring = i < 10 && j < 10 && (gap == 1 || gap == 2 || gap == 9 || gap == 8 || (i + j == 9 && i != j));
            const bool pair = (i == 10 && j == 11) || (i == 11 && j == 10);
            const double weight = 0.5 + (i + 1) * (j + 1) % 10 * 0.01 + (i + j) * 0.001;  // the same both ways
            text += std::string(j > 0 ? " " : "") + (ring || pair ? std::to_string(weight) : "0");
        }
        text += '\n';
    }
    writeFile(w.data / "n_graph.txt", text);
    const ToolRun run = w.run({"--references", "2", "--largest-component", "--density", "0.2,0.9", "--table", "t.tsv",
                               "--auc", "a.tsv", "data"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("at density 0.9: its positive weights give"), std::string::npos) << run.err;
    const std::vector<std::string> rows = tableRows(readFile(w.root.path / "t.tsv"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(field(rows[0], kStatus), "ok");
    EXPECT_EQ(field(rows[1], kStatus), "density not reached");
    EXPECT_EQ(field(rows[1], kSigmaStatus), "density not reached");
    EXPECT_EQ(field(rows[1], kOmegaStatus), "") << "no lattices asked";
    EXPECT_EQ(field(rows[1], kDroppedNodes), "2");
    const std::vector<std::string> auc = tableRows(readFile(w.root.path / "a.tsv"));
    ASSERT_EQ(auc.size(), 1u);
    EXPECT_EQ(field(auc[0], 11), "density not reached at 0.9");
    const int reduced = (field(rows[0], kDroppedNodes) != "0") + (field(rows[1], kDroppedNodes) != "0");
    EXPECT_EQ(field(auc[0], 12), std::to_string(reduced));
}

// The README's first study is what the program writes for the bundled
// example graphs: the table's network, gamma, lambda, sigma and status.
TEST(Ratios, ReadmeFirstStudyIsCurrent) {
    const fs::path source(SMALLWORLD_SOURCE_DIR);
    const std::string readme = readFile(source / "README.md");
    const std::string start = "```console\n$ smallworld-ratios --table ratios.tsv graphs\n$ cut -f2,12-14,44 ratios.tsv\n";
    const std::size_t begin = readme.find(start);
    ASSERT_NE(begin, std::string::npos) << "README.md shows no first study";
    const std::size_t end = readme.find("$ smallworld graphs\n", begin);
    ASSERT_NE(end, std::string::npos);
    const std::string shown = readme.substr(begin + start.size(), end - begin - start.size());

    Workspace w;
    fs::copy(source / "examples" / "graphs", w.root.path / "graphs");
    const ToolRun run = runTool({"--table", "ratios.tsv", "graphs"}, w.root.path.string());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string table = readFile(w.root.path / "ratios.tsv");
    std::string cut;
    for (std::size_t from = 0, to; (to = table.find('\n', from)) != std::string::npos; from = to + 1) {
        const std::string line = table.substr(from, to - from);
        cut += field(line, 1) + '\t' + field(line, 11) + '\t' + field(line, 12) + '\t' + field(line, 13) + '\t' +
               field(line, 43) + '\n';
    }
    EXPECT_EQ(cut, shown);
}

// With --efficiency a disconnected network is analysed whole: what needs a
// path length is left empty with a status that says why, its lambda, gamma
// and omega files are not written (an earlier run's are set aside, as the
// second stage would pair them), its efficiency files are, and it counts
// as computed.
TEST(Ratios, EfficiencyAnalysesADisconnectedNetworkWithoutItsPathLength) {
    Workspace w;
    const std::string ten = ringMatrix(10);
    std::string parts;  // the ring of 10 and a ring of 6 beside it, 16 nodes
    for (std::size_t start = 0, end; (end = ten.find('\n', start)) != std::string::npos; start = end + 1) {
        parts += ten.substr(start, end - start) + " 0 0 0 0 0 0\n";
    }
    for (int i = 0; i < 6; ++i) {
        parts += "0 0 0 0 0 0 0 0 0 0";
        for (int j = 0; j < 6; ++j) {
            const int gap = std::abs(i - j);
            parts += (gap == 1 || gap == 5) ? " 1" : " 0";
        }
        parts += '\n';
    }
    writeFile(w.data / "parts_graph.txt", parts);
    writeFile(w.data / "whole_graph.txt", ringMatrix(12));
    writeFile(w.data / "parts_lambda.txt", "1.5\n");
    writeFile(w.data / "parts_gamma.txt", "2.5\n");
    const ToolRun run = w.run({"--references", "4", "--efficiency", "--lattice-references", "2", "--swp", "--table",
                               "t.tsv", "data"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(withoutLatticeCaps(run.err),
              "smallworld-ratios: set " + joined("data", "parts_lambda.txt") +
                  " of an earlier run aside as parts_lambda.txt.stale, as its network now has no path length\n"
                  "smallworld-ratios: set " + joined("data", "parts_gamma.txt") +
                  " of an earlier run aside as parts_gamma.txt.stale, as its network now has no path length\n");
    const std::string table = readFile(w.root.path / "t.tsv");
    std::vector<std::string> names;
    for (std::size_t start = 0, end; start < kHeader.size(); start = end + 1) {
        end = kHeader.find_first_of("\t\n", start);
        names.push_back(kHeader.substr(start, end - start));
    }
    const auto cell = [&](const std::string& row, const std::string& name) {
        return field(row, static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin()));
    };
    const std::vector<std::string> rows = tableRows(table);
    ASSERT_EQ(rows.size(), 2u);
    const std::string& disconnected = rows[0];
    const std::string undefined = "path length undefined: 2 components";
    EXPECT_EQ(cell(disconnected, "status"),
              undefined + "; earlier files set aside as parts_lambda.txt.stale, parts_gamma.txt.stale");
    for (const char* name : {"sigma_status", "omega_status", "swi_status", "swp_status"}) {
        EXPECT_EQ(cell(disconnected, name), undefined) << name;
    }
    for (const char* name : {"path_length", "path_length_rand_mean", "lambda", "sigma", "sigma_se", "omega", "swi",
                             "swp", "clustering_latt_mean"}) {
        EXPECT_EQ(cell(disconnected, name), "") << name;
    }
    for (const char* name : {"clustering", "gamma", "efficiency_global", "efficiency_global_ratio", "efficiency_local",
                             "efficiency_local_ratio"}) {
        EXPECT_NE(cell(disconnected, name), "") << name;
    }
    EXPECT_EQ(cell(disconnected, "components"), "2");
    EXPECT_EQ(cell(disconnected, "efficiency_status"), "ok");
    EXPECT_EQ(cell(rows[1], "status"), "ok");
    EXPECT_EQ(cell(rows[1], "components"), "1");
    EXPECT_EQ(cell(rows[1], "efficiency"), "yes");
    EXPECT_NE(cell(rows[1], "omega"), "");
    EXPECT_EQ(readFile(w.data / "parts_eglob.txt"), cell(disconnected, "efficiency_global_ratio") + "\n");
    EXPECT_EQ(readFile(w.data / "parts_eloc.txt"), cell(disconnected, "efficiency_local_ratio") + "\n");
    EXPECT_EQ(readFile(w.data / "parts_lambda.txt.stale"), "1.5\n");
    for (const char* gone : {"parts_lambda.txt", "parts_gamma.txt", "parts_omega.txt"}) {
        EXPECT_FALSE(fs::exists(w.data / gone)) << gone;
    }
    for (const char* kept : {"whole_lambda.txt", "whole_gamma.txt", "whole_omega.txt", "whole_eglob.txt",
                             "whole_eloc.txt"}) {
        EXPECT_TRUE(fs::exists(w.data / kept)) << kept;
    }
    // Without --efficiency it is refused, as before; --weighted has none.
    EXPECT_EQ(w.run({"--references", "2", "-k", "data"}).status, 2);
    const ToolRun weighted = w.run({"--weighted", "--efficiency", "data"});
    EXPECT_EQ(weighted.status, 1);
    EXPECT_EQ(weighted.err.substr(0, weighted.err.find('\n')),
              "smallworld-ratios: option '--efficiency' is for binary graphs; --weighted measures have no efficiency "
              "here yet");
}

// Each network's references go beside its other files, under the nodes'
// labels, one line an edge; a references file that cannot be written
// leaves the network's earlier files as they were.
TEST(Ratios, ReferencesAreWrittenForOtherMeasures) {
    Workspace w;
    const std::string ring = ringMatrix(10);
    std::string labelled = " a b c d e f g h i j\n";
    for (std::size_t row = 0, start = 0, end; (end = ring.find('\n', start)) != std::string::npos;
         start = end + 1, ++row) {
        labelled += std::string(1, static_cast<char>('a' + row)) + ' ' + ring.substr(start, end - start) + '\n';
    }
    writeFile(w.data / "n_graph.txt", labelled);
    ToolRun run = w.run({"--references", "3", "--lattice-references", "2", "--write-references", "edges",
                         "--output-dir", "out", "data"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = readFile(w.root.path / "out" / "n_references.txt");
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 1u + 5 * 21);  // 21 edges a reference
    EXPECT_EQ(lines[0], "kind\treference\tsource\ttarget");
    std::map<std::string, std::map<std::string, int>> degrees;  // of each reference, by label
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::string reference = field(lines[k], 0) + field(lines[k], 1);
        EXPECT_EQ(reference, k <= 63 ? "random" + std::to_string((k - 1) / 21) : "lattice" + std::to_string((k - 64) / 21));
        ++degrees[reference][field(lines[k], 2)];
        ++degrees[reference][field(lines[k], 3)];
    }
    for (const auto& [reference, byLabel] : degrees) {
        EXPECT_EQ(byLabel.size(), 10u) << reference;
        for (const auto& [label, degree] : byLabel) {
            EXPECT_EQ(degree, label == "a" || label == "f" ? 5 : 4) << reference << ' ' << label;  // a chord a-f
        }
    }

    // A sweep's values each their own file; binary references carry no
    // weights, though a sweep reads them to rank the edges.
    run = w.run({"--references", "2", "--density", "0.4,0.45", "--write-references", "edges", "--output-dir", "out",
                 "data"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* value : {"0.40", "0.45"}) {
        const std::string sweep = readFile(w.root.path / "out" / ("n_density-" + std::string(value) + "_references.txt"));
        EXPECT_EQ(sweep.substr(0, sweep.find('\n')), "kind\treference\tsource\ttarget") << value;
    }

    const std::string lambda = readFile(w.root.path / "out" / "n_lambda.txt");
    fs::remove(w.root.path / "out" / "n_references.txt");
    fs::create_directory(w.root.path / "out" / "n_references.txt");  // no file can take its place
    run = w.run({"--references", "3", "--seed", "2", "--write-references", "edges", "--output-dir", "out",
                 "--table", "t.tsv", "data"});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("can't write " + joined("out", "n_references.txt")), std::string::npos) << run.err;
    EXPECT_EQ(readFile(w.root.path / "out" / "n_lambda.txt"), lambda);
    EXPECT_EQ(field(tableRows(readFile(w.root.path / "t.tsv"))[0], kStatus), "not written");
}

// A weighted directed network's numbers are the same bytes on every
// platform: its cube roots and logarithms are the engine's own, not the C
// library's (whose last bits differ between Linux and Windows). The values
// are networkx's to 1e-12 (tests/test_module.py checks that).
TEST(Ratios, WeightedDirectedNumbersAreTheSameBytesEverywhere) {
    Workspace w;
    std::string matrix;  // a ring of arcs at 0.9, arcs back three places at 0.35, three chords at 0.6
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const bool chord = (i == 0 && j == 5) || (i == 4 && j == 8) || (i == 7 && j == 2);
            const char* weight = j == (i + 1) % 10 ? "0.9" : i == (j + 3) % 10 ? "0.35" : chord ? "0.6" : "0";
            matrix += std::string(j > 0 ? " " : "") + weight;
        }
        matrix += '\n';
    }
    writeFile(w.data / "d_graph.txt", matrix);
    for (const auto& [length, pathLength] : {std::pair{"inverse", "3.4708994708994707"},
                                            std::pair{"neglog", "0.5220094919321892"}}) {
        const ToolRun run = w.run({"--directed", "--weighted", "--length", length, "--references", "3", "--seed", "2",
                                   "--no-files", "--table", "-", "data"});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string row = tableRows(run.out).at(0);
        EXPECT_EQ(field(row, 5), "0.027662173495375798") << length;
        EXPECT_EQ(field(row, 6), pathLength) << length;
        EXPECT_EQ(field(row, kGamma), "0.2953460291489318") << length;
    }
}

// A directed cycle admits no swap that keeps it strongly connected: its
// references are the cycle itself, and the run says so whatever the status.
TEST(Ratios, ARigidDirectedGraphSaysItsReferencesMetTheCap) {
    Workspace w;
    std::string matrix;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            matrix += std::string(j > 0 ? " " : "") + (j == (i + 1) % 8 ? "1" : "0");
        }
        matrix += '\n';
    }
    writeFile(w.data / "c_graph.txt", matrix);
    const ToolRun run = w.run({"--directed", "--references", "3", "--no-files", "--table", "-", "data"});
    EXPECT_EQ(run.err, "smallworld-ratios: " + joined("data", "c_graph.txt") +
                           ": 3 of 3 references met the cap of 1000 trials a swap short of 10 swaps an edge (0 made)\n");
    EXPECT_EQ(field(tableRows(run.out).at(0), 43), "not finite");
    EXPECT_EQ(field(tableRows(run.out).at(0), kSwapsMade), "0");
}

// A rerun that writes fewer kinds of file for a network sets the earlier
// run's other kinds aside, as a refused network's: no omega, efficiency or
// references file of another run is left beside the new ones.
TEST(Ratios, ARerunSetsAsideTheKindsOfFileItDoesNotWrite) {
    Workspace w;
    writeFile(w.data / "n_graph.txt", ringMatrix(12));
    ASSERT_EQ(w.run({"--references", "2", "--lattice-references", "1", "--efficiency", "--write-references", "edges",
                     "data"})
                  .status,
              0);
    for (const char* kind : {"_omega.txt", "_eglob.txt", "_eloc.txt", "_references.txt"}) {
        ASSERT_TRUE(fs::exists(w.data / (std::string("n") + kind))) << kind;
    }
    const ToolRun rerun = w.run({"--references", "2", "--write-references", "npy", "data"});
    EXPECT_EQ(rerun.status, 0) << rerun.err;
    std::string said;
    for (const char* kind : {"_omega.txt", "_eglob.txt", "_eloc.txt", "_references.txt"}) {
        const std::string name = std::string("n") + kind;
        EXPECT_FALSE(fs::exists(w.data / name)) << kind;
        EXPECT_TRUE(fs::exists(w.data / (name + ".stale"))) << kind;
        said += "smallworld-ratios: set " + joined("data", name) + " of an earlier run aside as " + name +
                ".stale, as this run writes no such file for its network\n";
    }
    EXPECT_EQ(rerun.err, said);
    EXPECT_TRUE(fs::exists(w.data / "n_references.npy"));
    EXPECT_TRUE(fs::exists(w.data / "n_lambda.txt"));
}

// Options anywhere on the line, as GNU tools take them: after the data
// directory too; "--" ends them, and a directory named as an option follows it.
TEST(Ratios, OptionsAnywhereAndDashDashEndsThem) {
    Workspace w;
    writeFile(w.data / "n_graph.txt", ringMatrix(10));
    const ToolRun after = w.run({"data", "--no-files", "--references", "10", "--table", "t.tsv"});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_FALSE(fs::exists(w.data / "n_lambda.txt"));
    EXPECT_EQ(field(tableRows(readFile(w.root.path / "t.tsv")).at(0), kReferences), "10");
    fs::create_directory(w.root.path / "--odd");
    writeFile(w.root.path / "--odd" / "m_graph.txt", ringMatrix(10));
    const ToolRun ended = w.run({"--references", "2", "--", "--odd"});
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_TRUE(fs::exists(w.root.path / "--odd" / "m_lambda.txt"));
}

// --progress leaves a log a person can follow where standard error is no
// terminal: (lines every few seconds on long runs, here too short for one)
// and the closing summary; without it standard error says nothing more.
TEST(Ratios, ProgressLeavesASummaryInALog) {
    Workspace w;
    writeFile(w.data / "a_graph.txt", ringMatrix(10));
    writeFile(w.data / "b_graph.txt", "0 1\n1 0\n");
    const ToolRun quiet = w.run({"-k", "--references", "2", "data"});
    const ToolRun logged = w.run({"-k", "--references", "2", "--progress", "data"});
    EXPECT_EQ(logged.status, quiet.status);
    ASSERT_EQ(logged.err.rfind(quiet.err, 0), 0u) << logged.err;
    const std::string summary = logged.err.substr(quiet.err.size());
    EXPECT_EQ(summary.rfind("smallworld-ratios: done: 2 networks, 2 rows, 1 ok and 1 not, 1 networks' files written, in ", 0),
              0u)
        << summary;
    EXPECT_EQ(summary.substr(summary.size() - 3), " s\n");
}
