// Joining the tables of a study's shards.
#include "ratios/shard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace smallworld::ratios;

namespace {

const std::string kHeading = "directory\tnetwork\tgamma\treferences\tswaps_per_edge\tseed\tclustering_kind\t"
                             "edge_rule\tformat\tversion\tlattice_references\tlattice_swaps_per_edge\tlattice_order\tmeasures\tstatus\n";

std::string row(const std::string& directory, const std::string& network, const std::string& seed = "1") {
    return directory + '\t' + network + "\t1.5\t20\t10\t" + seed + "\tlocal\tnonzero\tmatrix\t1.0\t0\t5\trandom\tbinary\tok\n";
}

}  // namespace

// The rows come in one run's order, by directory as given and then network,
// whatever the order of the tables and of the directories they hold: here
// the first table holds only the second directory's networks.
TEST(MergeTables, RowsComeInOneRunsOrder) {
    const std::vector<std::string> tables = {
        kHeading + row("second", "b"),
        kHeading + row("data", "m") + row("data", "c"),
        kHeading + row("data", "d") + row("second", "a"),
    };
    std::string merged;
    std::string reason;
    ASSERT_TRUE(mergeTables(tables, merged, reason)) << reason;
    EXPECT_EQ(merged, kHeading + row("data", "c") + row("data", "d") + row("data", "m") + row("second", "a") +
                          row("second", "b"));
}

// A sweep's rows of one network come by value, whichever table holds them.
TEST(MergeTables, ASweepsRowsComeByValue) {
    const std::string heading = "directory\tnetwork\treferences\tswaps_per_edge\tseed\tclustering_kind\tedge_rule\t"
                                "format\tversion\tlattice_references\tlattice_swaps_per_edge\tlattice_order\t"
                                "sweep_value\tmeasures\tstatus\n";
    const auto at = [](const std::string& network, const std::string& value) {
        return "d\t" + network + "\t20\t10\t1\tlocal\tdensity 0.05:0.5:0.05 column\tmatrix\t1.0\t0\t5\trandom\t" +
               value + "\tbinary\tok\n";
    };
    std::string merged;
    std::string reason;
    ASSERT_TRUE(mergeTables({heading + at("b", "0.10") + at("a", "0.50"), heading + at("a", "0.05") + at("b", "0.05")},
                            merged, reason))
        << reason;
    EXPECT_EQ(merged, heading + at("a", "0.05") + at("a", "0.50") + at("b", "0.05") + at("b", "0.10"));
    EXPECT_FALSE(mergeTables({heading + at("a", "0.05"), heading + at("a", "0.05")}, merged, reason));
    EXPECT_EQ(reason, "network a of d is in two tables");
}

// Tables no shards of one run could have written are refused.
TEST(MergeTables, TablesOfOtherRunsAreRefused) {
    std::string renamed = kHeading;
    renamed.replace(renamed.find("status"), 6, "Status");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{kHeading + row("d", "a"), renamed + row("d", "b")}, "table 2 has other columns than table 1"},
        {{kHeading + row("d", "a"), kHeading + "d\tb\t1.5\n"}, "table 2: the row of b has 3 fields, not 15"},
        {{kHeading + row("d", "a"), kHeading + row("d", "b", "7")},
         "table 2: seed 7 where the first row has 1: not shards of one run"},
        {{kHeading + row("d", "a"), kHeading + row("d", "a")}, "network a of d is in two tables"},
        {{"directory\tnetwork\tlambda\tgamma\tsigma\tstatus\nd\ta\t1\t2\t2\tok\n"},
         "table 1 is not a table of smallworld-ratios (it has no column references)"},
    };
    for (const auto& [tables, expected] : cases) {
        std::string merged;
        std::string reason;
        EXPECT_FALSE(mergeTables(tables, merged, reason)) << expected;
        EXPECT_EQ(reason, expected);
    }
}

// Every column that records a setting of the settings table is compared:
// here a directed run's shards, one with --transpose.
TEST(MergeTables, ShardsOfEverySettingColumnAreCompared) {
    const std::string heading = kHeading.substr(0, kHeading.size() - 1) + "\tdirected\ttranspose\n";
    const auto with = [](std::string line, const std::string& transpose) {
        line.pop_back();
        return line + "\tyes\t" + transpose + "\n";
    };
    std::string merged;
    std::string reason;
    EXPECT_FALSE(mergeTables({heading + with(row("d", "a"), "no"), heading + with(row("d", "b"), "yes")}, merged, reason));
    EXPECT_EQ(reason, "table 2: transpose yes where the first row has no: not shards of one run");
}

// Shards of a run with --swp and of one without: the propensity shows only in
// the rows analysed (a refused network's row has neither).
TEST(MergeTables, ShardsWithAndWithoutThePropensityAreRefused) {
    const std::string heading = "directory\tnetwork\tclustering\treferences\tswaps_per_edge\tseed\t"
                                "clustering_kind\tedge_rule\tformat\tversion\tlattice_references\t"
                                "lattice_swaps_per_edge\tlattice_order\tswp\tmeasures\tstatus\n";
    const auto at = [](const std::string& network, const std::string& clustering, const std::string& swp) {
        return "d\t" + network + '\t' + clustering + "\t20\t10\t1\tlocal\tnonzero\tmatrix\t1.0\t0\t5\trandom\t" +
               swp + "\tbinary\tok\n";
    };
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{heading + at("a", "0.5", "0.7"), heading + at("b", "0.5", "")},
         "table 2: the row of b has no small-world propensity (swp) where the first analysed row has one: not "
         "shards of one run"},
        {{heading + at("a", "", "") + at("b", "0.5", ""), heading + at("c", "0.5", "nan")},
         "table 2: the row of c has a small-world propensity (swp) where the first analysed row has none: not "
         "shards of one run"},
        {{heading + at("a", "", ""), heading + at("b", "0.5", "nan") + at("c", "0.5", "0.7")}, ""},
    };
    for (const auto& [tables, expected] : cases) {
        std::string merged;
        std::string reason;
        EXPECT_EQ(mergeTables(tables, merged, reason), expected.empty()) << expected;
        EXPECT_EQ(reason, expected);
    }
}

// Shards analysed with and without the largest component, efficiency or
// another lattice rule, or whose files were read otherwise (another .mat
// variable, labels, delimiter), are no one run; a table older than those
// columns is compared without them.
TEST(MergeTables, ShardsReadOrReducedOtherwiseAreRefused) {
    const std::string heading = kHeading.substr(0, kHeading.size() - 1) +
                                "\tlargest_component\tvariable\tlabels\tdelimiter\tlattice_rule\tefficiency\n";
    const auto with = [](const std::string& network, const std::string& tail) {
        const std::string base = row("data", network);
        return base.substr(0, base.size() - 1) + '\t' + tail + '\n';
    };
    const std::string first = heading + with("a", "yes\tA\tauto\tauto\tbct\tno");
    const std::pair<std::string, std::string> cases[] = {
        {"yes\tA\tauto\tauto\tbct\tno", ""},
        {"no\tA\tauto\tauto\tbct\tno", "table 2: largest_component no where the first row has yes: not shards of one run"},
        {"yes\t\tauto\tauto\tbct\tno", "table 2: variable (empty) where the first row has A: not shards of one run"},
        {"yes\tA\tnone\tauto\tbct\tno", "table 2: labels none where the first row has auto: not shards of one run"},
        {"yes\tA\tauto\tcomma\tbct\tno", "table 2: delimiter comma where the first row has auto: not shards of one run"},
        {"yes\tA\tauto\tauto\tnetworkx\tno",
         "table 2: lattice_rule networkx where the first row has bct: not shards of one run"},
        {"yes\tA\tauto\tauto\tbct\tyes", "table 2: efficiency yes where the first row has no: not shards of one run"},
    };
    for (const auto& [tail, expected] : cases) {
        std::string merged;
        std::string reason;
        EXPECT_EQ(mergeTables({first, heading + with("b", tail)}, merged, reason), expected.empty()) << tail;
        EXPECT_EQ(reason, expected);
    }
    std::string merged;
    std::string reason;
    EXPECT_TRUE(mergeTables({kHeading + row("d", "a"), kHeading + row("d", "b")}, merged, reason)) << reason;
}

// Every setting that changes a row refuses a merge of tables that differ in
// it, the measures (binary or weighted, and the length) among them.
TEST(MergeTables, EverySettingOfARowIsCompared) {
    const std::pair<const char*, const char*> others[] = {
        {"references", "21"},          {"swaps_per_edge", "11"},      {"seed", "2"},
        {"clustering_kind", "transitivity"}, {"edge_rule", "threshold 0.5"}, {"format", "edges"},
        {"version", "0.9"},            {"lattice_references", "1"},   {"lattice_swaps_per_edge", "6"},
        {"lattice_order", "file"},     {"measures", "weighted inverse"},
    };
    const std::vector<std::string> names = {"directory", "network", "gamma", "references", "swaps_per_edge", "seed",
                                            "clustering_kind", "edge_rule", "format", "version",
                                            "lattice_references", "lattice_swaps_per_edge", "lattice_order",
                                            "measures", "status"};
    const std::string first = row("d", "a");
    for (const auto& [column, value] : others) {
        // b's row with one field changed.
        std::vector<std::string> fields;
        const std::string base = row("d", "b");
        for (std::size_t start = 0, tab; start < base.size(); start = tab + 1) {
            tab = base.find_first_of("\t\n", start);
            fields.push_back(base.substr(start, tab - start));
        }
        const auto at = static_cast<std::size_t>(std::find(names.begin(), names.end(), column) - names.begin());
        const std::string before = fields[at];
        fields[at] = value;
        std::string changed;
        for (const std::string& f : fields) {
            changed += (changed.empty() ? "" : "\t") + f;
        }
        std::string merged;
        std::string reason;
        EXPECT_FALSE(mergeTables({kHeading + first, kHeading + changed + "\n"}, merged, reason)) << column;
        EXPECT_EQ(reason, "table 2: " + std::string(column) + " " + value + " where the first row has " + before +
                              ": not shards of one run");
    }
}

// A data directory given with a trailing separator is the same directory:
// its networks fall in the same shards.
TEST(Shards, ADirectoryWithATrailingSeparatorIsTheSameKey) {
    for (const std::uint32_t count : {2u, 3u, 7u}) {
        for (const char* network : {"sub-01", "sub-02", "a", "connectome"}) {
            for (std::uint32_t index = 1; index <= count; ++index) {
                const Shard shard{index, count};
                EXPECT_EQ(inShard("data/", network, shard), inShard("data", network, shard)) << network;
                EXPECT_EQ(inShard("data\\", network, shard), inShard("data", network, shard)) << network;
            }
        }
    }
}
