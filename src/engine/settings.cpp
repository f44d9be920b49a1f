/*
 * Builds the table of engine settings, and finds and words the combinations that do not go
 * together. Each row carries two functions, one writing a SettingValue into a ReferenceSettings
 * and one reading it back in the same form, so a caller can handle a setting without knowing its
 * field. The table is made at the first request and shared from then on. The conflict check works
 * on settings already filled in and returns a text with numbered marks plus the settings they
 * stand for; a second step makes the message, with the caller supplying the spelling of each
 * setting.
 */
#include "engine/settings.h"

#include <algorithm>
#include <iterator>

namespace smallworld::engine {
namespace {

// Keeps the table's order, so that a position in a row's choices is also the position in the table
// its set function indexes. It copies the pointers, not the characters, so the names must outlive
// the row; string literals do.
template <typename T, std::size_t N>
std::vector<const char*> namesOf(const Named<T> (&table)[N]) {
    std::vector<const char*> names(N);
    std::transform(std::begin(table), std::end(table), names.begin(), [](const auto& entry) { return entry.name; });
    return names;
}

// The inverse of a Choice row's set function: the position of the first entry holding value, as
// Transitivity gives 1 in kClusteringNames. A value the table lacks gives N, one past the last
// name, which must not be used as an index.
template <typename T, std::size_t N>
std::size_t indexOf(const Named<T> (&table)[N], T value) {
    const auto found = std::find_if(std::begin(table), std::end(table), [&](const auto& e) { return e.value == value; });
    return static_cast<std::size_t>(found - std::begin(table));
}

// Fills the one member that a Whole row reads; the others keep their defaults and mean nothing for
// that kind. The same holds for flag and choice below.
SettingValue whole(std::uint64_t value) {
    SettingValue v;
    v.whole = value;
    return v;
}

SettingValue flag(bool value) {
    SettingValue v;
    v.flag = value;
    return v;
}

SettingValue choice(std::size_t index) {
    SettingValue v;
    v.choice = index;
    return v;
}

using S = ReferenceSettings;
using V = SettingValue;
using K = SettingKind;
// Stands in for the range in Flag and Choice rows. As a real range it would admit 0 alone, so a
// range check has to look at the row's kind first.
constexpr WholeRange kNoRange{0, 0};

// The set functions trust their input. A Choice row indexes its table with v.choice unchecked, so
// an alias must first be resolved to its listed name: "average" to "local", which is index 0.
// Whole values must be checked against the row's range beforehand, because several are narrowed to
// 32 bits: 4294967297 references would silently become 1. The seed is stored without a cast, as
// its range is all 64 bits.
std::vector<EngineSetting> makeSettings() {
    // The initialisers are positional and follow the field order of Setting, so a field added or
    // moved there has to be matched in every row here.
    return {
        {"clustering", K::Choice, kNoRange, namesOf(kClusteringNames), {{"average", "local"}}, "local|transitivity",
         "C is the mean local clustering (default) or the\n"
         "global transitivity (what networkx's sigma uses)",
         "Watts & Strogatz 1998", "clustering_kind", "", 130, 0,
         [](S& s, const V& v) { s.clustering = kClusteringNames[v.choice].value; },
         [](const S& s) { return choice(indexOf(kClusteringNames, s.clustering)); }},
        {"weighted", K::Flag, kNoRange, {}, {}, "",
         "weighted C (Onnela's) and L (shortest paths of lengths\n"
         "1/w), references carrying each edge's weight",
         "Onnela et al. 2005", "measures", "", 160, 0, [](S& s, const V& v) { s.weighted = v.flag; },
         [](const S& s) { return flag(s.weighted); }},
        {"keep_strengths", K::Flag, kNoRange, {}, {}, "",
         "with --weighted: the random references' weights dealt\n"
         "so that each node keeps about its strength (Rubinov\n"
         "and Sporns 2011), not carried by the swapped edges",
         "Rubinov & Sporns 2011", "keep_strengths", "", 170, 0, [](S& s, const V& v) { s.keepStrengths = v.flag; },
         [](const S& s) { return flag(s.keepStrengths); }},
        {"length", K::Choice, kNoRange, namesOf(kLengthNames), {}, "inverse|neglog",
         "a weighted edge's length: 1/w (default) or -log w", "", "measures", "", 180, 0,
         [](S& s, const V& v) { s.length = kLengthNames[v.choice].value; },
         [](const S& s) { return choice(indexOf(kLengthNames, s.length)); }},
        {"largest_component", K::Flag, kNoRange, {}, {}, "",
         "analyse a disconnected network's largest component\n"
         "instead of refusing it",
         "", "largest_component", "", 190, 0, [](S& s, const V& v) { s.largestComponent = v.flag; },
         [](const S& s) { return flag(s.largestComponent); }},
        {"references", K::Whole, kReferencesRange, {}, {}, "N", "random references per network (default 100)",
         "Maslov & Sneppen 2002", "references", "", 200, 0,
         [](S& s, const V& v) { s.references = static_cast<std::uint32_t>(v.whole); },
         [](const S& s) { return whole(s.references); }},
        {"swaps", K::Whole, kSwapsRange, {}, {}, "S",
         "swaps made per edge for each reference (default 10),\n"
         "at most 1000 trials a swap",
         "Maslov & Sneppen 2002", "swaps_per_edge", "", 210, 0,
         [](S& s, const V& v) { s.swapsPerEdge = static_cast<std::uint32_t>(v.whole); },
         [](const S& s) { return whole(s.swapsPerEdge); }},
        {"lattice_references", K::Whole, kLatticeReferencesRange, {}, {}, "N",
         "lattice references per network (default 0), for\n"
         "omega and SWI and DATA_DIR/<net>_omega.txt",
         "Telesford et al. 2011; Neal 2017", "lattice_references", "", 220, 0,
         [](S& s, const V& v) { s.latticeReferences = static_cast<std::uint32_t>(v.whole); },
         [](const S& s) { return whole(s.latticeReferences); }},
        {"lattice_swaps", K::Whole, kLatticeSwapsRange, {}, {}, "S", "swaps made per edge for each lattice (default 5)",
         "Sporns & Zwi 2004", "lattice_swaps_per_edge", "", 230, 0,
         [](S& s, const V& v) { s.latticeSwapsPerEdge = static_cast<std::uint32_t>(v.whole); },
         [](const S& s) { return whole(s.latticeSwapsPerEdge); }},
        {"lattice_order", K::Choice, kNoRange, namesOf(kLatticeOrderNames), {{"given", "file"}}, "random|file",
         "the ring a lattice is ordered on: drawn for each\n"
         "lattice (default) or the nodes' order in the file",
         "", "lattice_order", "", 240, 0, [](S& s, const V& v) { s.latticeOrder = kLatticeOrderNames[v.choice].value; },
         [](const S& s) { return choice(indexOf(kLatticeOrderNames, s.latticeOrder)); }},
        {"lattice_rule", K::Choice, kNoRange, namesOf(kLatticeRuleNames), {}, "bct|networkx",
         "how lattices are made: the Brain Connectivity\n"
         "Toolbox's swaps (default) or networkx's\n"
         "lattice_reference, whose --lattice-swaps are rounds",
         "Sporns & Zwi 2004; Telesford et al. 2011", "lattice_rule", "", 250, 0,
         [](S& s, const V& v) { s.latticeRule = kLatticeRuleNames[v.choice].value; },
         [](const S& s) { return choice(indexOf(kLatticeRuleNames, s.latticeRule)); }},
        {"swp", K::Flag, kNoRange, {}, {}, "",
         "the small-world propensity (table columns swp,\n"
         "delta_c, delta_l) against a lattice and a random\n"
         "network made of each network's own weights",
         "Muldoon et al. 2016", "", "", 260, 0, [](S& s, const V& v) { s.propensity = v.flag; },
         [](const S& s) { return flag(s.propensity); }},
        {"efficiency", K::Flag, kNoRange, {}, {}, "",
         "global and local efficiency against the random\n"
         "references (table columns efficiency_*, files\n"
         "<net>_eglob.txt and <net>_eloc.txt); a disconnected\n"
         "network is then analysed whole, without a path length",
         "Latora & Marchiori 2001", "efficiency", "", 270, 0, [](S& s, const V& v) { s.efficiency = v.flag; },
         [](const S& s) { return flag(s.efficiency); }},
        {"seed", K::Whole, kSeedRange, {}, {}, "S", "the seed of every reference's random stream (default 1)", "",
         "seed", "", 280, 0, [](S& s, const V& v) { s.seed = v.whole; }, [](const S& s) { return whole(s.seed); }},
        {"jobs", K::Whole, kJobsRange, {}, {}, "N",
         "threads (default: every CPU this process may run\n"
         "on: its affinity, as taskset or a Slurm job sets it)",
         "", "", "every CPU this process may run on", 290, 'j',
         [](S& s, const V& v) { s.threads = static_cast<unsigned>(v.whole); },
         [](const S& s) { return whole(s.threads); }},
    };
}

}  // namespace

// The local static is initialised once, even when several threads make the first call together,
// and the reference stays valid until the program's static objects are destroyed.
const std::vector<EngineSetting>& engineSettings() {
    static const std::vector<EngineSetting> settings = makeSettings();
    return settings;
}

// The checks run in order and the first hit is returned, so settings with several conflicts report
// one at a time. Weighted, directed settings with efficiency on, for example, are told about the
// weighted measures first.
SettingConflict engineConflict(const ReferenceSettings& s, const std::function<bool(const char*)>& given) {
    if (s.weighted && s.clustering == ClusteringKind::Transitivity) {
        return {"{0} is for binary graphs; {1} measures Onnela's clustering", {{"clustering", true}, {"weighted", false}}};
    }
    if (s.weighted && s.efficiency) {
        return {"{0} is for binary graphs; {1} measures have no efficiency here yet",
                {{"efficiency", false}, {"weighted", false}}};
    }
    // Here the question is whether the caller gave the setting, not what it holds: a length always
    // has some value, so the value alone cannot show that it was asked for. Giving keep_strengths
    // as false is therefore a conflict too.
    if (!s.weighted) {
        for (const char* name : {"length", "keep_strengths"}) {
            if (given(name)) {
                return {"{0} is for weighted analyses ({1})", {{name, false}, {"weighted", false}}};
            }
        }
    }
    if (s.directed) {
        // The order of this chain decides which setting is named when several are unfit for
        // directed graphs; a null name means none is. "directed" has no row in the table above, so
        // whoever spells the mentions must know that name as well.
        const SettingMention fault = s.keepStrengths                                ? SettingMention{"keep_strengths", false}
                                     : s.clustering == ClusteringKind::Transitivity ? SettingMention{"clustering", false}
                                     : s.efficiency                                 ? SettingMention{"efficiency", false}
                                     : s.propensity                                 ? SettingMention{"swp", false}
                                     : s.latticeRule == LatticeRule::Networkx ? SettingMention{"lattice_rule", false}
                                                                              : SettingMention{nullptr, false};
        if (fault.name != nullptr) {
            return {"{0} is for undirected graphs; {1} analyses have none yet", {fault, {"directed", false}}};
        }
    }
    // An empty conflict has a null text, which its operator bool reads as no conflict.
    return {};
}

// Needs a conflict that is set, since a null text would be dereferenced, and one mention for every
// number the text uses. What spelled returns is appended as it is and not searched for further
// marks.
std::string spellConflict(const SettingConflict& conflict,
                          const std::function<std::string(const SettingMention&, bool subject)>& spelled) {
    std::string out;
    for (const char* c = conflict.text; *c != '\0'; ++c) {
        // A mark is exactly one digit between braces, so "{12}" would be copied unchanged. The
        // tests stop at the first that fails, which keeps them from reading beyond the terminating
        // null when a brace ends the text.
        if (*c == '{' && c[1] >= '0' && c[1] <= '9' && c[2] == '}') {
            const auto k = static_cast<std::size_t>(c[1] - '0');
            out += spelled(conflict.mentions[k], k == 0);
            // Together with the loop's own step this passes the mark's three characters.
            c += 2;
        } else {
            out += *c;
        }
    }
    return out;
}

}  // namespace smallworld::engine
