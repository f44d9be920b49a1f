// The settings an interpreter hands over by name: read against the settings
// table, the defaults of the table for the rest, every value checked against
// its range or choices, conflicts and unheeded settings in the host's words.
#include "graphio/named_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace smallworld;
using graphio::HostStyle;
using graphio::HostValue;

namespace {

// A number as a host's floating-point type hands it over. The type name matters as much as the
// value: a refusal by type quotes it, as in "references must be a whole number, not float".
HostValue real(double v) {
    HostValue out;
    out.type = HostValue::Type::Real;
    out.real = v;
    out.typeName = "float";
    return out;
}

// Magnitude and sign travel apart, so the magnitude can use all 64 bits of an unsigned number:
// whole(1, true) stands for -1 and is printed so in the refusal of a negative seed.
HostValue whole(std::uint64_t v, bool negative = false) {
    HostValue out;
    out.type = HostValue::Type::Whole;
    out.whole = v;
    out.negative = negative;
    out.typeName = "int";
    return out;
}

// A type of its own, not a whole number of 0 or 1: in Python style the table of refusals below
// turns down whole(1) for weighted, and flag(true) for clustering.
HostValue flag(bool v) {
    HostValue out;
    out.type = HostValue::Type::Flag;
    out.flag = v;
    out.typeName = "bool";
    return out;
}

HostValue text(const std::string& v) {
    HostValue out;
    out.type = HostValue::Type::Text;
    out.text = v;
    out.typeName = "str";
    return out;
}

// Runs the reader as a host would: first the names, then a value looked up for a name the reader
// asks about. The map hands the names over sorted, whatever order a test writes them in, and at()
// throws if the reader asks for a name that was not given. The final 3 plays the host's core
// count.
graphio::NamedSettings readWith(const std::map<std::string, HostValue>& given, HostStyle style = HostStyle::Python) {
    std::vector<std::string> names;
    for (const auto& entry : given) {
        names.push_back(entry.first);
    }
    return graphio::readNamedSettings(
        names, [&](const std::string& name) { return given.at(name); }, style, 3);
}

}  // namespace

TEST(NamedSettings, WhatIsNotGivenTakesTheTablesDefaultAndWhatIsGivenIsRead) {
    // An empty problem means the settings were accepted, so it is asserted before any of them is
    // looked at.
    const graphio::NamedSettings none = readWith({});
    ASSERT_EQ(none.problem, "");
    // The expected default comes from a default-made engine struct, not a literal, so the table
    // and the engine cannot drift apart unnoticed.
    const engine::ReferenceSettings made;
    EXPECT_EQ(none.settings.engine.references, made.references);
    EXPECT_EQ(none.settings.engine.threads, 3u);  // the host's cores
    EXPECT_EQ(none.settings.rule.kind, graphio::EdgeRule::Kind::NonZero);

    // The seed is 2^53 + 1, the first whole number a double cannot hold: a detour through floating
    // point would bring back 9007199254740992.
    const graphio::NamedSettings read =
        readWith({{"density", real(0.25)}, {"seed", whole(9007199254740993u)}, {"jobs", whole(2)},
                  {"lattice_references", whole(10)}, {"lattice_order", text("given")}, {"lattice_rule", text("networkx")},
                  {"density_ties", text("row")}, {"spanning_tree", flag(true)}, {"clustering", text("average")},
                  {"directed", flag(false)}});
    ASSERT_EQ(read.problem, "");
    EXPECT_EQ(read.settings.rule.kind, graphio::EdgeRule::Kind::Density);
    EXPECT_EQ(read.settings.rule.value, 0.25);
    EXPECT_TRUE(read.settings.rule.rowOrderTies);
    EXPECT_TRUE(read.settings.rule.spanningTree);
    EXPECT_EQ(read.settings.engine.seed, 9007199254740993u);  // all 64 bits of a host's whole number
    EXPECT_EQ(read.settings.engine.threads, 2u);
    // The texts are mapped to enumerators whose names may differ: "given" selects File here, and
    // "average" selects AverageLocal below.
    EXPECT_EQ(read.settings.engine.latticeOrder, engine::LatticeOrder::File);
    EXPECT_EQ(read.settings.engine.latticeRule, engine::LatticeRule::Networkx);
    EXPECT_EQ(read.settings.engine.clustering, engine::ClusteringKind::AverageLocal);
}

TEST(NamedSettings, EachBadValueIsRefusedNamingTheSettingInTheHostsWords) {
    // wrongType tells a value of the wrong type, or an unknown name, from a value of a usable type
    // that is out of range or in conflict with another setting.
    struct Case {
        std::map<std::string, HostValue> given;
        HostStyle style;
        std::string problem;
        bool wrongType;
    };
    // The same number can fail differently by host: a real 10 is the wrong type for references in
    // Python style, while R style judges a real by its value and refuses 10.5 with the range. The
    // real seed is 2^64, one past the largest allowed and exact as a double, so it must be
    // refused, not wrapped to 0. Conflicts are worded in each host's syntax: weighted=True,
    // weighted = TRUE, or 'directed', true.
    const std::vector<Case> cases = {
        {{{"references", whole(0)}}, HostStyle::Python, "references must be a whole number from 1 to 1000000, not 0",
         false},
        {{{"seed", whole(1, true)}}, HostStyle::Python, "seed must be a whole number from 0 to 18446744073709551615, not -1",
         false},
        {{{"references", real(10)}}, HostStyle::Python, "references must be a whole number, not float", true},
        {{{"references", real(10.5)}}, HostStyle::R, "references must be a whole number from 1 to 1000000, not 10.5",
         false},
        {{{"seed", real(18446744073709551616.0)}}, HostStyle::R,
         "seed must be a whole number from 0 to 18446744073709551615, not 18446744073709551616", false},
        {{{"weighted", real(2)}}, HostStyle::Octave, "weighted must be true or false, not 2", false},
        {{{"weighted", real(std::nan(""))}}, HostStyle::Octave, "weighted must be true or false, not nan", false},
        {{{"weighted", whole(1)}}, HostStyle::Python, "weighted must be True or False, not int", true},
        {{{"clustering", text("avg")}}, HostStyle::R, "clustering is one of \"local\", \"transitivity\", not \"avg\"",
         false},
        {{{"clustering", flag(true)}}, HostStyle::Python, "clustering must be a string, not bool", true},
        {{{"density", real(1.5)}}, HostStyle::Python, "density must be a number above 0 and at most 1, not 1.5", false},
        {{{"colour", text("red")}}, HostStyle::Octave, "no setting named 'colour'", true},
        {{{"density", real(0.1)}, {"threshold", real(0.5)}}, HostStyle::Python,
         "density and threshold both say which weights are edges: give one", false},
        {{{"weighted", flag(true)}, {"clustering", text("transitivity")}}, HostStyle::Python,
         "clustering='transitivity' is for binary graphs; weighted=True measures Onnela's clustering", false},
        {{{"keep_strengths", flag(true)}}, HostStyle::R, "keep_strengths = TRUE is for weighted analyses (weighted = TRUE)",
         false},
        {{{"directed", flag(true)}, {"swp", flag(true)}}, HostStyle::Octave,
         "'swp', true is for undirected graphs; 'directed', true analyses have none yet", false},
        {{{"directed", flag(true)}, {"lattice_rule", text("networkx")}}, HostStyle::Python,
         "lattice_rule='networkx' is for undirected graphs; directed=True analyses have none yet", false},
        {{{"transpose", flag(true)}}, HostStyle::Python, "transpose=True is for directed matrices (directed=True)", false},
    };
    for (const Case& c : cases) {
        const graphio::NamedSettings read = readWith(c.given, c.style);
        // EXPECT, not ASSERT, so one wrong message does not hide the cases after it.
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_EQ(read.wrongType, c.wrongType) << c.problem;
    }
}

TEST(NamedSettings, SettingsThatDoNothingAreSaidAndASpanningTreeNeedsADensity) {
    const graphio::NamedSettings read =
        readWith({{"spanning_tree", flag(true)}, {"lattice_order", text("file")}}, HostStyle::R);
    ASSERT_EQ(read.problem, "");
    // The setting is accepted but switched off, as no density came with it; the caller learns of
    // it through unheeded, not through problem.
    EXPECT_FALSE(read.settings.rule.spanningTree);
    // The whole vector is compared, so the order of the messages counts too.
    EXPECT_EQ(read.unheeded, (std::vector<std::string>{"lattice_order = \"file\" does nothing without lattice_references",
                                                       "spanning_tree = TRUE does nothing without density"}));
}

// Every setting is a row of one table, each with its option's name, and the
// program's own option list holds them.
TEST(NamedSettings, EveryRowHasItsHelpAndNamesAreUnique) {
    std::vector<std::string> seen;
    for (const graphio::AnalysisSetting& row : graphio::analysisSettings()) {
        EXPECT_NE(std::string(row.help), "") << row.name;
        EXPECT_EQ(std::find(seen.begin(), seen.end(), row.name), seen.end()) << row.name;
        seen.emplace_back(row.name);
        // Addresses are compared: the lookup must return the table's own row, not a copy or
        // another row with equal contents.
        EXPECT_EQ(graphio::findSetting(row.name), &row);
    }
}
