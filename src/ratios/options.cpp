/*
 * Holds the command line's options as one table and finds the entry an argument belongs to. Each
 * entry joins the spellings, the kind of value, its range or choices and the help text with a
 * function that stores the value in a RatiosCommand. That function returns an empty string when it
 * accepts the value, and otherwise words for what the option needs. Entries only record settings,
 * so an option that makes sense only beside another does not switch the other on. findOption picks
 * the entry but leaves taking the value out of the argument to its caller.
 */
#include "ratios/options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>
#include <system_error>

#include "engine/network.h"
#include "graphio/graphfile.h"
#include "graphio/matrixbuilder.h"
#include "graphio/referencefiles.h"
#include "graphio/sweep.h"

namespace smallworld::ratios {
namespace {

// Names come out in the table's own order, so the position of a chosen name is also the index of
// its value in that table. The pointers are the table's own, not copies, so the table must outlive
// the list.
template <typename T, std::size_t N>
std::vector<const char*> namesOf(const engine::Named<T> (&table)[N]) {
    std::vector<const char*> names(N);
    std::transform(std::begin(table), std::end(table), names.begin(), [](const auto& entry) { return entry.name; });
    return names;
}

// True only when the whole text is one finite number: -0.2 and 1e3 pass, while an empty text,
// 0.5x, inf and 1e999 do not. from_chars ignores the locale, so the decimal sign is a point
// everywhere; it also takes no leading blank or plus sign.
bool realNumber(std::string_view text, double& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(value);
}

// --threshold and --density: one value, or a sweep's list or range.
std::string edgeRule(RatiosCommand& command, std::string_view text, bool density) {
    graphio::EdgeRule& rule = command.study.read.rule;
    rule.kind = density ? graphio::EdgeRule::Kind::Density : graphio::EdgeRule::Kind::Threshold;
    if (graphio::isSweep(text)) {
        std::string reason;
        // The values go straight into the study's sweep, where sweepJobs later finds them;
        // parseSweep's own reason is put in brackets behind the general form.
        if (!graphio::parseSweep(text, density, command.study.sweep, reason)) {
            return "a number, a list a,b,c or a range start:stop:step (" + reason + ")";
        }
        // Read once, every edge the most permissive value keeps.
        rule.value = density ? command.study.sweep.values.back() : command.study.sweep.values.front();
        // Tells the reader to gather candidates, not a finished graph; loadNetwork then makes one
        // graph for each value from them. Values 0.1, 0.2, 0.3 are read at 0.3 as densities but at
        // 0.1 as thresholds, since a higher density keeps more edges and a higher threshold fewer.
        // Taking the last or first value relies on the sweep being in ascending order.
        rule.candidatesOnly = true;
        return {};
    }
    double real = std::nan("");
    realNumber(text, real);
    rule.value = real;
    return graphio::ruleValueNeeds(rule.kind, real);
}

using K = OptionKind;
// Fills the range field of entries whose value is not a whole number; the entries of kind Whole
// each name a range of the engine's instead.
constexpr engine::WholeRange kNoRange{0, 0};

// The fields of an entry are, in order: long name, short name or an empty string, the value as the
// help shows it, kind, range, choices, help text and the function that applies it. A new option
// needs an entry here and a setting for its function to fill.
std::vector<Option> makeOptions() {
    return {
        {"--suffix", "", "SUFFIX", K::Text, kNoRange, {}, "graph files end in SUFFIX (default _graph.txt)",
         [](RatiosCommand& c, const OptionValue& v) {
             // listGraphFiles compares this with the end of each file name byte for byte, case
             // included, and takes the rest as the network's name: sub-01_graph.txt becomes
             // sub-01.
             c.study.suffix = std::string(v.text);
             return std::string();
         }},
        {"--format", "", "matrix|edges", K::Choice, kNoRange, namesOf(graphio::kFormatNames),
         "the graph files' format (default matrix)",
         [](RatiosCommand& c, const OptionValue& v) {
             // v.choice indexes the table that namesOf was given in this same entry. The two must
             // stay the same table, or a name would select another name's value; the other choice
             // options follow this pattern.
             c.study.read.format = graphio::kFormatNames[v.choice].value;
             return std::string();
         }},
        {"--delimiter", "", "auto|tab|comma|semicolon|space", K::Choice, kNoRange, namesOf(graphio::kDelimiterNames),
         "what separates fields (default auto: the first\n"
         "data line's tab, else semicolon, else comma, else blanks)",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.read.delimiter = graphio::kDelimiterNames[v.choice].value;
             return std::string();
         }},
        {"--labels", "", "auto|none|rows|columns|both", K::Choice, kNoRange, namesOf(graphio::kLabelsNames),
         "where a matrix's node labels are (default auto:\n"
         "decided where the file is unambiguous)",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.read.labels = graphio::kLabelsNames[v.choice].value;
             return std::string();
         }},
        {"--header", "", "", K::Flag, kNoRange, {}, "an edge list's first line is a header",
         [](RatiosCommand& c, const OptionValue&) {
             // The flag can only set Yes; without it the setting keeps its default.
             c.study.read.header = graphio::Header::Yes;
             return std::string();
         }},
        {"--variable", "", "NAME", K::Text, kNoRange, {}, "the matrix to read of a .mat file that holds several",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.read.variable = std::string(v.text);
             return std::string();
         }},
        {"--threshold", "", "T", K::Parsed, kNoRange, {}, "an edge is a weight above T (default: any non-zero)",
         [](RatiosCommand& c, const OptionValue& v) { return edgeRule(c, v.text, false); }},
        {"--density", "", "D", K::Parsed, kNoRange, {},
         "an edge is one of the strongest D * n(n-1)/2 weights\n"
         "(either takes a list a,b,c or a range start:stop:step:\n"
         "a sweep, each network analysed at each value, its files\n"
         "named <net>_density-<value>_lambda.txt ...)",
         [](RatiosCommand& c, const OptionValue& v) { return edgeRule(c, v.text, true); }},
        {"--auc", "", "FILE", K::File, kNoRange, {},
         "of a sweep: a row per network, the area under each\n"
         "measure's curve over the values",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.aucPath = std::string(v.text);
             return std::string();
         }},
        {"--density-ties", "", "column|row", K::Choice, kNoRange, namesOf(graphio::kDensityTiesNames),
         "which of the pairs tied at the density's cutoff\n"
         "come first (default column: the Brain Connectivity\n"
         "Toolbox's order)",
         [](RatiosCommand& c, const OptionValue& v) {
             // Say the pairs (0,3) and (1,2) tie and one place is left. Row order meets (0,3)
             // first, as row 0 comes before row 1; column order meets (1,2) first, as column 2
             // comes before column 3. The choice can therefore change which edges a network has,
             // though not how many.
             c.study.read.rule.rowOrderTies = graphio::kDensityTiesNames[v.choice].value;
             return std::string();
         }},
        {"--spanning-tree", "", "", K::Flag, kNoRange, {},
         "with --density: the maximum spanning tree's n - 1\n"
         "edges first, then the strongest others up to the\n"
         "density (every node kept connected)",
         [](RatiosCommand& c, const OptionValue&) {
             // With 5 nodes and a density of 0.5 there are 5 edges to give: the tree takes 4 and
             // the strongest remaining pair the fifth.
             c.study.read.rule.spanningTree = true;
             return std::string();
         }},
        {"--absolute", "", "", K::Flag, kNoRange, {}, "use |w| (signed correlation matrices)",
         [](RatiosCommand& c, const OptionValue&) {
             // A correlation of -0.8 then counts as 0.8 and passes a threshold of 0.5, which it
             // would fail with its sign.
             c.study.read.rule.absolute = true;
             return std::string();
         }},
        {"--clustering", "", "local|transitivity", K::Choice, kNoRange, namesOf(engine::kClusteringNames),
         "C is the mean local clustering (default) or the\n"
         "global transitivity (what networkx's sigma uses)",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.engine.clustering = engine::kClusteringNames[v.choice].value;
             return std::string();
         }},
        {"--directed", "", "", K::Flag, kNoRange, {},
         "read arcs: a matrix's rows are sources (row i, column j\n"
         "an arc i -> j), an edge list's lines source, target;\n"
         "Fagiolo's clustering, directed paths, references that\n"
         "keep in- and out-degrees and strong connectivity",
         [](RatiosCommand& c, const OptionValue&) {
             // Two settings for one choice, and they must agree: the rule's flag governs how the
             // file is read and how many edges a density asks for, the engine's how the resulting
             // graph is analysed.
             c.study.engine.directed = true;
             c.study.read.rule.directed = true;
             return std::string();
         }},
        {"--transpose", "", "", K::Flag, kNoRange, {},
         "with --directed: a matrix's columns are the sources",
         [](RatiosCommand& c, const OptionValue&) {
             // Recorded by itself: it does not turn on the directed reading.
             c.study.read.rule.columnsAsSources = true;
             return std::string();
         }},
        {"--weighted", "", "", K::Flag, kNoRange, {},
         "weighted C (Onnela's) and L (shortest paths of lengths\n"
         "1/w), references carrying each edge's weight",
         [](RatiosCommand& c, const OptionValue&) {
             // This changes the loading as well: even without a sweep, loadNetwork reads the file
             // into candidates with their weights, and refuses a graph that has a weight the
             // chosen length cannot use.
             c.study.engine.weighted = true;
             return std::string();
         }},
        {"--keep-strengths", "", "", K::Flag, kNoRange, {},
         "with --weighted: the random references' weights dealt\n"
         "so that each node keeps about its strength (Rubinov\n"
         "and Sporns 2011), not carried by the swapped edges",
         [](RatiosCommand& c, const OptionValue&) {
             // Like the transpose flag, this does not set the option it belongs with.
             c.study.engine.keepStrengths = true;
             return std::string();
         }},
        {"--length", "", "inverse|neglog", K::Choice, kNoRange, namesOf(engine::kLengthNames),
         "a weighted edge's length: 1/w (default) or -log w",
         [](RatiosCommand& c, const OptionValue& v) {
             // A weight of 0.5 has length 2 as 1/w and about 0.69 as -log w; a weight of 1 has
             // lengths 1 and 0. Above 1 the logarithm would give a negative length, which is why
             // loadNetwork checks weights against this setting.
             c.study.engine.length = engine::kLengthNames[v.choice].value;
             return std::string();
         }},
        {"--largest-component", "", "", K::Flag, kNoRange, {},
         "analyse a disconnected network's largest component\n"
         "instead of refusing it",
         [](RatiosCommand& c, const OptionValue&) {
             // When nodes are left out, loadNetwork says how many on err for a network being
             // analysed.
             c.study.engine.largestComponent = true;
             return std::string();
         }},
        {"--references", "", "N", K::Whole, engine::kReferencesRange, {}, "random references per network (default 100)",
         [](RatiosCommand& c, const OptionValue& v) {
             // The cast relies on v.whole having been held to this entry's range first. A range
             // widened past 32 bits would lose the high bits here without a word; the other counts
             // below depend on their ranges in the same way.
             c.study.engine.references = static_cast<std::uint32_t>(v.whole);
             return std::string();
         }},
        {"--swaps", "", "S", K::Whole, engine::kSwapsRange, {},
         "swaps made per edge for each reference (default 10),\n"
         "at most 1000 trials a swap",
         [](RatiosCommand& c, const OptionValue& v) {
             // The number is per edge, so the work grows with the network: the default 10 on a
             // graph of 200 edges means 2000 swaps for each reference.
             c.study.engine.swapsPerEdge = static_cast<std::uint32_t>(v.whole);
             return std::string();
         }},
        {"--lattice-references", "", "N", K::Whole, engine::kLatticeReferencesRange, {},
         "lattice references per network (default 0), for\n"
         "omega and SWI and DATA_DIR/<net>_omega.txt",
         [](RatiosCommand& c, const OptionValue& v) {
             // Lattices have their own count and swap setting, so changing the random references'
             // numbers leaves these as they are.
             c.study.engine.latticeReferences = static_cast<std::uint32_t>(v.whole);
             return std::string();
         }},
        {"--lattice-swaps", "", "S", K::Whole, engine::kLatticeSwapsRange, {},
         "swaps made per edge for each lattice (default 5)",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.engine.latticeSwapsPerEdge = static_cast<std::uint32_t>(v.whole);
             return std::string();
         }},
        {"--lattice-order", "", "random|file", K::Choice, kNoRange, namesOf(engine::kLatticeOrderNames),
         "the ring a lattice is ordered on: drawn for each\n"
         "lattice (default) or the nodes' order in the file",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.engine.latticeOrder = engine::kLatticeOrderNames[v.choice].value;
             return std::string();
         }},
        {"--lattice-rule", "", "bct|networkx", K::Choice, kNoRange, namesOf(engine::kLatticeRuleNames),
         "how lattices are made: the Brain Connectivity\n"
         "Toolbox's swaps (default) or networkx's\n"
         "lattice_reference, whose --lattice-swaps are rounds",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.engine.latticeRule = engine::kLatticeRuleNames[v.choice].value;
             return std::string();
         }},
        {"--swp", "", "", K::Flag, kNoRange, {},
         "the small-world propensity (table columns swp,\n"
         "delta_c, delta_l) against a lattice and a random\n"
         "network made of each network's own weights",
         [](RatiosCommand& c, const OptionValue&) {
             c.study.engine.propensity = true;
             return std::string();
         }},
        {"--efficiency", "", "", K::Flag, kNoRange, {},
         "global and local efficiency against the random\n"
         "references (table columns efficiency_*, files\n"
         "<net>_eglob.txt and <net>_eloc.txt); a disconnected\n"
         "network is then analysed whole, without a path length",
         [](RatiosCommand& c, const OptionValue&) {
             c.study.engine.efficiency = true;
             return std::string();
         }},
        {"--seed", "", "S", K::Whole, engine::kSeedRange, {},
         "the seed of every reference's random stream (default 1)",
         [](RatiosCommand& c, const OptionValue& v) {
             // Stored without the narrowing cast that the counts need.
             c.study.engine.seed = v.whole;
             return std::string();
         }},
        {"--jobs", "-j", "N", K::Whole, engine::kJobsRange, {}, "threads (default: every core)",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.engine.threads = static_cast<unsigned>(v.whole);
             return std::string();
         }},
        {"--keep-going", "-k", "", K::Flag, kNoRange, {}, "compute the other networks when one is refused",
         [](RatiosCommand& c, const OptionValue&) {
             // Whether one refused network ends the run is settled by this flag, not in
             // loadNetwork, which only reports and returns.
             c.study.keepGoing = true;
             return std::string();
         }},
        {"--shard", "", "K/N", K::Parsed, kNoRange, {},
         "compute only the networks of shard K of N (by a hash\n"
         "of the name), for a cluster's job array",
         [](RatiosCommand& c, const OptionValue& v) {
             // parseShard writes into the study's shard directly. K counts from 1, so 2/8 is the
             // second of eight shards, and 0/8 or 9/8 gets the text returned here.
             return parseShard(v.text, c.study.shard) ? std::string() : std::string("K/N with 1 <= K <= N <= 1000000");
         }},
        {"--merge-tables", "", "OUT TABLE...", K::Action, kNoRange, {},
         "join the shards' tables into the one table a single\n"
         "run would have written",
         [](RatiosCommand& c, const OptionValue&) {
             // OUT and the tables are no value of this option: its kind is Action, so findOption
             // would not accept --merge-tables=OUT. Merge, help and version share the one action
             // field, so applying a second of them replaces the first.
             c.action = RatiosCommand::Action::Merge;
             return std::string();
         }},
        {"--output-dir", "", "DIR", K::Text, kNoRange, {}, "write every network's files into DIR, not beside its graph",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.outputDir = std::string(v.text);
             return std::string();
         }},
        {"--no-files", "", "", K::Flag, kNoRange, {}, "write no network's files, the table only",
         [](RatiosCommand& c, const OptionValue&) {
             // The paths given for the table and the area file are separate settings and are not
             // touched.
             c.study.noFiles = true;
             return std::string();
         }},
        {"--write-references", "", "edges|npy", K::Choice, kNoRange, namesOf(graphio::kReferenceFormatNames),
         "write each network's references, random then\n"
         "lattices: one tab-separated edge list of them all\n"
         "(<net>_references.txt) or a .npy stack of their\n"
         "matrices (<net>_references.npy)",
         [](RatiosCommand& c, const OptionValue& v) {
             // Both settings are needed: one says that a file is wanted and in which format, the
             // other has the engine keep the references so that there is something to write.
             // loadNetwork also looks at the first and carries the nodes' labels along when it is
             // set.
             c.study.referencesFile = graphio::kReferenceFormatNames[v.choice].value;
             c.study.engine.keepReferences = true;
             return std::string();
         }},
        {"--table", "", "FILE", K::File, kNoRange, {},
         "one tab-separated row per graph file: its measures,\n"
         "the references' means and standard deviations,\n"
         "gamma, lambda, sigma, settings and status",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.tablePath = std::string(v.text);
             return std::string();
         }},
        {"--help", "-h", "", K::Action, kNoRange, {}, "print this text",
         [](RatiosCommand& c, const OptionValue&) {
             c.action = RatiosCommand::Action::Help;
             return std::string();
         }},
        {"--version", "", "", K::Action, kNoRange, {}, "print the version",
         [](RatiosCommand& c, const OptionValue&) {
             c.action = RatiosCommand::Action::Version;
             return std::string();
         }},
    };
}

}  // namespace

// The table is built at the first call, once even if several threads arrive together, and is const
// from then on. Pointers into it, such as those findOption returns, therefore stay valid for as
// long as the program runs normally.
const std::vector<Option>& ratiosOptions() {
    static const std::vector<Option> options = makeOptions();
    return options;
}

// Tries each entry in table order and returns the first that fits: by its whole name, by the long
// name with =, or by the short name with the value attached. Whether a value is actually there,
// and whether it is a good one, is not looked at.
const Option* findOption(std::string_view argument) {
    for (const Option& option : ratiosOptions()) {
        const std::string_view name = option.name;
        const std::string_view shortName = option.shortName;
        // Flags and actions take no value, so they match by their exact spelling alone: --header=1
        // finds nothing.
        const bool takesValue = option.kind != OptionKind::Flag && option.kind != OptionKind::Action;
        if (argument == name || (!shortName.empty() && argument == shortName)) {
            return &option;
        }
        // The = right after the name keeps options with a common beginning apart:
        // --density-ties=row also starts with --density, but the next character is a hyphen, so
        // the search goes on to the right entry.
        if (takesValue && argument.size() > name.size() && argument.compare(0, name.size(), name) == 0 &&
            argument[name.size()] == '=') {
            return &option;
        }
        // A short option's value may follow at once or after '=', as GNU
        // tools and make take them: -j4, -j=4.
        if (takesValue && !shortName.empty() && argument.size() > shortName.size() &&
            argument.compare(0, shortName.size(), shortName) == 0) {
            // Short flags cannot be run together or carry a value: -k4 fits no entry, while -j4
            // fits --jobs.
            return &option;
        }
    }
    return nullptr;
}

// Quotes the choices for a message: auto, tab and comma give 'auto', 'tab' or 'comma'. An empty
// list gives an empty string.
std::string choiceList(const std::vector<const char*>& choices) {
    std::string list;
    for (std::size_t k = 0; k < choices.size(); ++k) {
        // The first place is tested before the last, so a single choice, which is both, gets no
        // "or" in front.
        list += (k == 0 ? "" : k + 1 == choices.size() ? " or " : ", ") + ("'" + std::string(choices[k]) + "'");
    }
    return list;
}

}  // namespace smallworld::ratios

