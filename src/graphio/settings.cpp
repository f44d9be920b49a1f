/*
 * Builds the table of analysis settings, whose rows pair a setting's description with functions
 * that write it into an AnalysisSettings and read it back. The rows for reading a network are
 * written out here, and the engine's rows are wrapped to the same type and merged in by place.
 * Lookup, option names and value texts work from a row, whereas the conflict and unheeded checks
 * look at the filled settings as a whole. Those checks also ask given which settings the caller
 * named, because a stored value cannot tell a default from the same value typed, so they belong
 * after the values have been set.
 */
#include "graphio/settings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "common/numformat.h"
#include "graphio/sweep.h"

namespace smallworld::graphio {
namespace {

using S = AnalysisSettings;
using V = engine::SettingValue;
using K = engine::SettingKind;
// For rows whose kind is not Whole, which have no whole-number range to state.
constexpr engine::WholeRange kNoRange{0, 0};

template <typename T, std::size_t N>
std::vector<const char*> namesOf(const engine::Named<T> (&table)[N]) {
    // The names keep the table's order, so a choice's index in this list is also its index in the
    // table it came from.
    std::vector<const char*> names(N);
    std::transform(std::begin(table), std::end(table), names.begin(), [](const auto& entry) { return entry.name; });
    return names;
}

V flagValue(bool value) {
    V v;
    v.flag = value;
    return v;
}

// Threshold and density share one kind and one value in the rule. The setting that does not own
// the value at the moment reads as NaN, so a density of 0.1 is not mistaken for a threshold of
// 0.1.
V ruleValue(const S& s, EdgeRule::Kind kind) {
    V v;
    v.number = s.rule.kind == kind ? s.rule.value : std::nan("");
    return v;
}

std::vector<AnalysisSetting> readingSettings() {
    return {
        {"threshold", K::Number, kNoRange, {}, {}, "T", "an edge is a weight above T (default: any non-zero)", "",
         "edge_rule", "none: every non-zero weight", 70, 0,
         [](S& s, const V& v) {
             // Setting kind and value together replaces whatever density was there: of threshold
             // and density, the one set last wins. That is why settingConflict has to ask given,
             // not the rule, whether both were named.
             s.rule.kind = EdgeRule::Kind::Threshold;
             s.rule.value = v.number;
         },
         [](const S& s) { return ruleValue(s, EdgeRule::Kind::Threshold); }},
        {"density", K::Number, kNoRange, {}, {}, "D",
         "an edge is one of the strongest D * n(n-1)/2 weights\n"
         "(either takes a list a,b,c or a range start:stop:step:\n"
         "a sweep, each network analysed at each value, its files\n"
         "named <net>_density-<value>_lambda.txt ...)",
         "Rubinov & Sporns 2010", "edge_rule", "none: every non-zero weight", 80, 0,
         [](S& s, const V& v) {
             s.rule.kind = EdgeRule::Kind::Density;
             s.rule.value = decimalDensity(v.number);  // as typed, where a front end computed it
         },
         [](const S& s) { return ruleValue(s, EdgeRule::Kind::Density); }},
        {"density_ties", K::Choice, kNoRange, namesOf(kDensityTiesNames), {}, "column|row",
         "which of the pairs tied at the density's cutoff\n"
         "come first (default column: the Brain Connectivity\n"
         "Toolbox's order)",
         "", "edge_rule", "", 100, 0, [](S& s, const V& v) { s.rule.rowOrderTies = kDensityTiesNames[v.choice].value; },
         [](const S& s) {
             V v;
             // This index must agree with the position of the name in kDensityTiesNames, or a
             // value read back and set again would change the order of ties.
             v.choice = s.rule.rowOrderTies ? 1 : 0;
             return v;
         }},
        {"spanning_tree", K::Flag, kNoRange, {}, {}, "",
         "with --density: the maximum spanning tree's n - 1\n"
         "edges first, then the strongest others up to the\n"
         "density (every node kept connected)",
         "", "edge_rule", "", 110, 0, [](S& s, const V& v) { s.rule.spanningTree = v.flag; },
         [](const S& s) { return flagValue(s.rule.spanningTree); }},
        {"absolute", K::Flag, kNoRange, {}, {}, "", "use |w| (signed correlation matrices)", "", "edge_rule", "", 120, 0,
         [](S& s, const V& v) { s.rule.absolute = v.flag; }, [](const S& s) { return flagValue(s.rule.absolute); }},
        {"directed", K::Flag, kNoRange, {}, {}, "",
         "read arcs: a matrix's rows are sources (row i, column j\n"
         "an arc i -> j), an edge list's lines source, target;\n"
         "Fagiolo's clustering, directed paths, references that\n"
         "keep in- and out-degrees and strong connectivity",
         "Fagiolo 2007", "directed", "", 140, 0,
         [](S& s, const V& v) {
             // The flag is kept twice, for the reader of the network and for the engine, and both
             // must change together. The getter reads the engine's copy while settingConflict
             // tests the rule's, so writing only one would make them disagree.
             s.rule.directed = v.flag;
             s.engine.directed = v.flag;
         },
         [](const S& s) { return flagValue(s.engine.directed); }},
        {"transpose", K::Flag, kNoRange, {}, {}, "", "with --directed: a matrix's columns are the sources", "", "transpose", "",
         150, 0, [](S& s, const V& v) { s.rule.columnsAsSources = v.flag; },
         [](const S& s) { return flagValue(s.rule.columnsAsSources); }},
    };
}

std::vector<AnalysisSetting> makeSettings() {
    std::vector<AnalysisSetting> all = readingSettings();
    const auto& engine = engine::engineSettings();
    // An engine row's functions know only the engine's part of the settings. The wrappers pass
    // them s.engine and hold their own copies of set and get.
    std::transform(engine.begin(), engine.end(), std::back_inserter(all), [](const engine::EngineSetting& e) {
        return AnalysisSetting{e.name, e.kind, e.range, e.choices, e.aliases, e.value, e.help, e.papers, e.column,
                               e.defaultWords, e.place, e.shortOption,
                               [set = e.set](S& s, const V& v) { set(s.engine, v); },
                               [get = e.get](const S& s) { return get(s.engine); }};
    });
    // Place alone decides the order, so engine rows can fall between reading rows, for example
    // between density at 80 and density_ties at 100. Rows with equal places keep the order they
    // were added in, the reading's first.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.place < b.place; });
    return all;
}

}  // namespace

const std::vector<AnalysisSetting>& analysisSettings() {
    // Built on the first call and never changed afterwards, so the pointers findSetting returns
    // stay valid until the program's static objects are destroyed.
    static const std::vector<AnalysisSetting> settings = makeSettings();
    return settings;
}

const AnalysisSetting* findSetting(std::string_view name) {
    const auto& all = analysisSettings();
    const auto found = std::find_if(all.begin(), all.end(), [&](const AnalysisSetting& s) { return name == s.name; });
    return found == all.end() ? nullptr : &*found;
}

std::string optionName(const AnalysisSetting& setting) {
    std::string name = std::string("--") + setting.name;
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

std::string valueText(const AnalysisSetting& setting, const AnalysisSettings& settings) {
    const V v = setting.get(settings);
    switch (setting.kind) {
    case K::Whole:
        return std::to_string(v.whole);
    case K::Flag:
        return v.flag ? "true" : "false";
    case K::Choice:
        return setting.choices[v.choice];
    case K::Number:
        // NaN is how ruleValue says that the rule does not hold this setting: with a density of
        // 0.1 set, threshold gives an empty text and density gives 0.1.
        return std::isnan(v.number) ? std::string() : shortestNumber(v.number);
    }
    return {};
}

// Checks run in a fixed order and the first hit is returned, so a caller with several conflicts
// sees one at a time. In a message, {0} and {1} stand for the settings listed after it, in that
// order. An empty conflict, which tests as false, means there is none.
engine::SettingConflict settingConflict(const AnalysisSettings& s, const std::function<bool(const char*)>& given) {
    if (given("density") && given("threshold")) {
        return {"{0} and {1} both say which weights are edges: give one", {{"density", false}, {"threshold", false}}};
    }
    if (engine::SettingConflict conflict = engine::engineConflict(s.engine, given)) {
        return conflict;
    }
    // This and the next check look at the values, not at given, so a flag explicitly set to false
    // raises no conflict.
    if (s.rule.directed && s.rule.spanningTree) {
        return {"{0} is for undirected graphs; {1} analyses have none yet", {{"spanning_tree", false}, {"directed", false}}};
    }
    if (s.rule.columnsAsSources && !s.rule.directed) {
        return {"{0} is for directed matrices ({1})", {{"transpose", false}, {"directed", false}}};
    }
    return {};
}

std::vector<engine::SettingConflict> unheededSettings(const AnalysisSettings& s,
                                                      const std::function<bool(const char*)>& given) {
    std::vector<engine::SettingConflict> unheeded;
    const bool lattices = s.engine.latticeReferences > 0;
    const bool density = s.rule.kind == EdgeRule::Kind::Density;
    // Weights count when a threshold or density picks edges by them, or when the measures are
    // weighted. With neither, an edge is any non-zero weight, and taking |w| changes nothing: -0.3
    // is an edge either way.
    const bool weightsMatter = s.rule.kind != EdgeRule::Kind::NonZero || s.engine.weighted;
    // Only settings the caller named are reported; defaults that have no effect stay silent.
    // Unlike settingConflict, this collects all of them.
    for (const char* name : {"lattice_order", "lattice_swaps", "lattice_rule"}) {
        if (given(name) && !lattices) {
            unheeded.push_back({"{0} does nothing without {1}", {{name, false}, {"lattice_references", false}}});
        }
    }
    for (const char* name : {"density_ties", "spanning_tree"}) {
        if (given(name) && !density) {
            unheeded.push_back({"{0} does nothing without {1}", {{name, false}, {"density", false}}});
        }
    }
    if (given("absolute") && !weightsMatter) {
        unheeded.push_back({"{0} does nothing without {1}, {2} or {3}",
                            {{"absolute", false}, {"density", false}, {"threshold", false}, {"weighted", false}}});
    }
    return unheeded;
}

}  // namespace smallworld::graphio
