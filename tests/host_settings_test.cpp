// The settings R and Octave hand over by name: read into the engine's
// settings, every value checked against its range or choices, in the host's
// own quotes.
#include "graphio/host_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

using namespace smallworld;

namespace {

// Stands in for the host's side: one map for numbers, with flags as 0 or 1, and one for texts. Its
// values together make a valid set, so a test changes only what it is about. A name asked for but
// absent here makes `at` throw std::out_of_range, so a setting newly read needs an entry here too.
struct Given {
    // The value 0 goes with the rule "nonzero". Under "density" it would be out of range, since
    // that must be above 0, so a test that switches the rule sets the value as well.
    std::map<std::string, double> numbers{{"value", 0},       {"absolute", 0},          {"weighted", 0},
                                          {"references", 100}, {"swaps", 10},           {"seed", 1},
                                          {"lattice_references", 0}, {"lattice_swaps", 5}, {"largest_component", 0},
                                          {"swp", 0},          {"jobs", 0},          {"spanning_tree", 0},
                                          {"efficiency", 0},   {"directed", 0},      {"transpose", 0},
                                          {"keep_strengths", 0}};
    std::map<std::string, std::string> texts{{"rule", "nonzero"},         {"density_ties", "column"},
                                             {"clustering", "local"},     {"lattice_order", "random"},
                                             {"lattice_rule", "bct"},     {"length", "inverse"}};
};

// Both lookups capture `given` by reference, which holds because the reading is done before this
// returns; the HostLookup must not outlive the call.
graphio::HostSettings readWith(const Given& given, char quote = '"') {
    graphio::HostLookup host;
    host.number = [&](const char* name) { return given.numbers.at(name); };
    host.text = [&](const char* name) { return given.texts.at(name); };
    host.quote = quote;
    // The host words this refusal itself: the case below with transitivity and weighted both set
    // expects exactly this text back as the problem.
    host.transitivityWithWeights = "transitivity is for binary graphs";
    return graphio::readHostSettings(host);
}

}  // namespace

TEST(HostSettings, TheDefaultsAreTheProgramsAndEveryValueIsRead) {
    Given given;
    given.texts["rule"] = "density";
    given.numbers["value"] = 0.25;
    given.numbers["seed"] = 9007199254740992.0;  // 2^53, a double's last whole number of every step
    given.numbers["jobs"] = 3;
    given.numbers["lattice_references"] = 10;
    given.texts["lattice_order"] = "file";
    given.texts["lattice_rule"] = "networkx";
    given.texts["density_ties"] = "row";
    given.numbers["spanning_tree"] = 1;
    given.numbers["efficiency"] = 1;
    const graphio::HostSettings read = readWith(given);
    // An empty problem means that every check passed. It is asserted first, so a refused setting
    // is reported by its message and not by a row of mismatched fields.
    ASSERT_EQ(read.problem, "");
    EXPECT_EQ(read.rule.kind, graphio::EdgeRule::Kind::Density);
    EXPECT_EQ(read.rule.value, 0.25);
    EXPECT_TRUE(read.rule.rowOrderTies);
    EXPECT_TRUE(read.rule.spanningTree);
    EXPECT_EQ(read.reference.references, 100u);
    // Compared as an integer, so the seed must arrive whole: 2^53 does not fit in 32 bits.
    EXPECT_EQ(read.reference.seed, 9007199254740992u);
    EXPECT_EQ(read.reference.threads, 3u);
    EXPECT_EQ(read.reference.latticeReferences, 10u);
    EXPECT_EQ(read.reference.latticeOrder, engine::LatticeOrder::File);
    EXPECT_EQ(read.reference.latticeRule, engine::LatticeRule::Networkx);
    EXPECT_TRUE(read.reference.efficiency);
    EXPECT_FALSE(read.reference.directed);
    Given directed;
    directed.numbers["directed"] = 1;
    directed.numbers["transpose"] = 1;
    const graphio::HostSettings arcs = readWith(directed);
    ASSERT_EQ(arcs.problem, "");
    // The one setting "directed" must reach both the reference settings and the edge rule.
    // "transpose" becomes columnsAsSources, and is set together with "directed" because alone it
    // is refused.
    EXPECT_TRUE(arcs.reference.directed && arcs.rule.directed && arcs.rule.columnsAsSources);
    EXPECT_GE(readWith(Given{}).reference.threads, 1u);  // jobs 0: every core
}

TEST(HostSettings, AProblemNamesTheSettingInTheHostsQuotes) {
    // std::function gives the lambdas, each of its own type, one common type for the array.
    // Several cases sit just past a limit: 0 where 1 is the least, 1025 where 1024 is the most.
    const std::pair<std::function<void(Given&)>, std::string> cases[] = {
        {[](Given& g) { g.numbers["references"] = 0; }, "references must be a whole number from 1 to 1000000, not 0"},
        {[](Given& g) { g.numbers["swaps"] = 2.5; }, "swaps must be a whole number from 1 to 1000000, not 2.5"},
        {[](Given& g) { g.numbers["jobs"] = 1025; }, "jobs must be a whole number from 1 to 1024, not 1025"},
        {[](Given& g) { g.numbers["seed"] = -1; }, "seed must be a whole number from 0 to 18446744073709551615, not -1"},
        {[](Given& g) { g.texts["clustering"] = "avg"; }, "clustering is one of 'local', 'transitivity', not 'avg'"},
        {[](Given& g) { g.texts["length"] = "log"; }, "length is one of 'inverse', 'neglog', not 'log'"},
        {[](Given& g) { g.texts["rule"] = "density"; g.numbers["value"] = 1.5; },
         "density must be a number above 0 and at most 1, not 1.5"},
        {[](Given& g) { g.texts["clustering"] = "transitivity"; g.numbers["weighted"] = 1; },
         "transitivity is for binary graphs"},
        {[](Given& g) { g.numbers["efficiency"] = 1; g.numbers["weighted"] = 1; },
         "efficiency is for binary graphs; weighted measures have no efficiency here yet"},
        {[](Given& g) { g.numbers["directed"] = 1; g.numbers["swp"] = 1; },
         "swp is for undirected graphs; directed analyses have none yet"},
        {[](Given& g) { g.numbers["transpose"] = 1; }, "transpose is for directed matrices (directed)"},
        // The first problem is said, not the last.
        {[](Given& g) { g.numbers["references"] = 0; g.numbers["swaps"] = 0; },
         "references must be a whole number from 1 to 1000000, not 0"},
    };
    for (const auto& [change, says] : cases) {
        // A fresh set for each case, so that one case's bad value cannot cause the next one's
        // problem.
        Given given;
        change(given);
        // The single quote passed here is what puts 'avg' and 'local' in single quotes; with the
        // default they would be in double quotes. The whole message is compared, so a changed
        // limit, choice or wording must be changed in the cases too.
        EXPECT_EQ(readWith(given, '\'').problem, says);
    }
}
