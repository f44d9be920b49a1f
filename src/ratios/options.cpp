/*
 * Builds the one table of command-line options and finds the entry an argument names. The
 * program's own rows and one row made from each analysis setting are joined and sorted by place,
 * once, on the first call of ratiosOptions. Each entry carries an apply function that writes into
 * the RatiosCommand and returns an empty string, or else the text of what the value needs. Before
 * apply is called, the caller must have filled the OptionValue field that belongs to the option's
 * kind. A sweep given as a density or threshold ends up in the study's sweep and its edge rule.
 */
#include "ratios/options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>
#include <memory>
#include <system_error>

#include "engine/network.h"
#include "graphio/settings.h"
#include "graphio/graphfile.h"
#include "graphio/matrixbuilder.h"
#include "graphio/referencefiles.h"
#include "graphio/sweep.h"

namespace smallworld::ratios {
namespace {

// Declared ahead because makeOptions uses it before its definition.
std::vector<Option> programOptions();

// Keeps the table's order, so an index into the names is also an index into the table; the apply
// functions below rely on that. The names are pointers into the table, which has to outlive them.
template <typename T, std::size_t N>
std::vector<const char*> namesOf(const engine::Named<T> (&table)[N]) {
    std::vector<const char*> names(N);
    std::transform(std::begin(table), std::end(table), names.begin(), [](const auto& entry) { return entry.name; });
    return names;
}

// True only when the whole text is one finite number. "0.5x" fails because characters are left
// over, and "inf" or "nan", which from_chars takes, fail at isfinite. The locale plays no part, so
// the decimal sign is a point everywhere.
bool realNumber(std::string_view text, double& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(value);
}

// --threshold and --density: one value, or a sweep's list or range.
std::string edgeRule(RatiosCommand& command, std::string_view text, bool density) {
    graphio::EdgeRule& rule = command.study.read.rule;
    rule.kind = density ? graphio::EdgeRule::Kind::Density : graphio::EdgeRule::Kind::Threshold;
    // The parser's own reason is passed on in brackets, after the forms a value may have.
    if (graphio::isSweep(text)) {
        std::string reason;
        if (!graphio::parseSweep(text, density, command.study.sweep, reason)) {
            return "a number, a list a,b,c or a range start:stop:step (" + reason + ")";
        }
        // Read once, every edge the most permissive value keeps.
        rule.value = density ? command.study.sweep.values.back() : command.study.sweep.values.front();
        // The choice above takes the sweep's values as ascending. For 0.1, 0.2 and 0.3 a density
        // sweep reads at 0.3 and a threshold sweep at 0.1, because a higher density or a lower
        // threshold keeps more edges. loadNetwork later cuts each value's graph from that one
        // read.
        rule.candidatesOnly = true;
        return {};
    }
    double real = std::nan("");
    realNumber(text, real);
    rule.value = density ? graphio::decimalDensity(real) : real;
    // The test gets the number as it was read, not what decimalDensity made of it.
    return graphio::ruleValueNeeds(rule.kind, real);
}

using K = OptionKind;
// Fills the range field of options that are not a Whole; none of the program's own is one.
constexpr engine::WholeRange kNoRange{0, 0};

// The option of a settings row: its value read by the option's kind (a
// sweep for --density and --threshold) and set by the row.
Option settingOption(const graphio::AnalysisSetting& row) {
    // Option holds a bare pointer to its name. Each string has its own allocation so that its
    // characters stay in place when the vector grows; short strings stored directly in the vector
    // would move and leave earlier options with dangling names.
    static std::vector<std::unique_ptr<std::string>> names;  // the options' names live as long as the options
    names.push_back(std::make_unique<std::string>(graphio::optionName(row)));
    // Only 'j' is known here. A settings row with another short letter gets no short form until
    // one is added to this array.
    static const char* const shortNames[] = {"", "-j"};
    Option option{names.back()->c_str(), row.shortOption == 'j' ? shortNames[1] : shortNames[0], row.value,
                  K::Flag, row.range, {}, row.help, nullptr, row.place, row.name};
    // Replaces the Flag put in above as a first value. Choices are copied for a Choice only; for
    // the other kinds the list stays empty.
    switch (row.kind) {
    case engine::SettingKind::Whole:
        option.kind = K::Whole;
        break;
    case engine::SettingKind::Flag:
        option.kind = K::Flag;
        break;
    case engine::SettingKind::Choice:
        option.kind = K::Choice;
        option.choices = row.choices;
        break;
    case engine::SettingKind::Number:
        option.kind = K::Parsed;
        break;
    }
    // Holds the row by reference, so the settings table must live as long as the options do.
    option.apply = [&row](RatiosCommand& c, const OptionValue& v) {
        // A number may also be a sweep, so its raw text goes to edgeRule. Every Number row not
        // named "density" is treated as a threshold.
        if (row.kind == engine::SettingKind::Number) {
            return edgeRule(c, v.text, std::string_view(row.name) == "density");
        }
        engine::SettingValue value;
        value.whole = v.whole;
        // A flag has no value to read: that it was given is all it says.
        value.flag = true;
        value.choice = v.choice;
        // The setter works on the edge rule and the engine settings as a pair. The pair starts
        // from the study's present state, so what earlier options set is kept, and both halves are
        // put back afterwards.
        graphio::AnalysisSettings settings{c.study.read.rule, c.study.engine};
        row.set(settings, value);
        c.study.read.rule = settings.rule;
        c.study.engine = settings.engine;
        return std::string();
    };
    return option;
}

std::vector<Option> makeOptions() {
    std::vector<Option> options = programOptions();
    const auto& settings = graphio::analysisSettings();
    std::transform(settings.begin(), settings.end(), std::back_inserter(options), settingOption);
    // Places decide the order, with gaps left between them: a settings row at 200 would come after
    // --auc (90) and before --keep-going (300). Being stable, the sort keeps the program's own
    // option ahead of a settings row with the same place.
    std::stable_sort(options.begin(), options.end(), [](const Option& a, const Option& b) { return a.place < b.place; });
    return options;
}

// The program's own options: which files, how they are read, where the
// results go.
std::vector<Option> programOptions() {
    // The number that closes each row is its place. The setting pointer is left out and so stays
    // null, which tells these rows from those made of a settings row.
    return {
        {"--suffix", "", "SUFFIX", K::Text, kNoRange, {}, "graph files end in SUFFIX (default _graph.txt)",
         [](RatiosCommand& c, const OptionValue& v) {
             // The text is only a view, so it is copied into a string the study owns.
             c.study.suffix = std::string(v.text);
             return std::string();
         }, 10},
        {"--format", "", "matrix|edges", K::Choice, kNoRange, namesOf(graphio::kFormatNames),
         "the graph files' format (default matrix)",
         [](RatiosCommand& c, const OptionValue& v) {
             // The index comes from the choices, which namesOf made from this same table, so the
             // two must name one table in every Choice row.
             c.study.read.format = graphio::kFormatNames[v.choice].value;
             return std::string();
         }, 20},
        {"--delimiter", "", "auto|tab|comma|semicolon|space", K::Choice, kNoRange, namesOf(graphio::kDelimiterNames),
         "what separates fields (default auto: the first\n"
         "data line's tab, else semicolon, else comma, else blanks)",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.read.delimiter = graphio::kDelimiterNames[v.choice].value;
             return std::string();
         }, 30},
        {"--labels", "", "auto|none|rows|columns|both", K::Choice, kNoRange, namesOf(graphio::kLabelsNames),
         "where a matrix's node labels are (default auto:\n"
         "decided where the file is unambiguous)",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.read.labels = graphio::kLabelsNames[v.choice].value;
             return std::string();
         }, 40},
        {"--header", "", "", K::Flag, kNoRange, {}, "an edge list's first line is a header",
         [](RatiosCommand& c, const OptionValue&) {
             c.study.read.header = graphio::Header::Yes;
             return std::string();
         }, 50},
        {"--variable", "", "NAME", K::Text, kNoRange, {}, "the matrix to read of a .mat file that holds several",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.read.variable = std::string(v.text);
             return std::string();
         }, 60},
        {"--auc", "", "FILE", K::File, kNoRange, {},
         "of a sweep: a row per network, the area under each\n"
         "measure's curve over the values",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.aucPath = std::string(v.text);
             return std::string();
         }, 90},
        {"--keep-going", "-k", "", K::Flag, kNoRange, {}, "compute the other networks when one is refused",
         [](RatiosCommand& c, const OptionValue&) {
             c.study.keepGoing = true;
             return std::string();
         }, 300},
        {"--shard", "", "K/N", K::Parsed, kNoRange, {},
         "compute only the networks of shard K of N (by a hash\n"
         "of the name), for a cluster's job array",
         [](RatiosCommand& c, const OptionValue& v) {
             // The shard is written by parseShard itself. The text returned gives the bounds: 3/8
             // is within them, 9/8 is not.
             return parseShard(v.text, c.study.shard) ? std::string() : std::string("K/N with 1 <= K <= N <= 1000000");
         }, 310},
        {"--merge-tables", "", "OUT TABLE...", K::Action, kNoRange, {},
         "join the shards' tables into the one table a single\n"
         "run would have written",
         [](RatiosCommand& c, const OptionValue&) {
             // Like --help and --version, this only records the action. The OUT and TABLE
             // arguments are not seen here.
             c.action = RatiosCommand::Action::Merge;
             return std::string();
         }, 320},
        {"--output-dir", "", "DIR", K::Text, kNoRange, {}, "write every network's files into DIR, not beside its graph",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.outputDir = std::string(v.text);
             return std::string();
         }, 330},
        {"--no-files", "", "", K::Flag, kNoRange, {}, "write no network's files, the table only",
         [](RatiosCommand& c, const OptionValue&) {
             c.study.noFiles = true;
             return std::string();
         }, 340},
        {"--write-references", "", "edges|npy", K::Choice, kNoRange, namesOf(graphio::kReferenceFormatNames),
         "write each network's references, random then\n"
         "lattices: one tab-separated edge list of them all\n"
         "(<net>_references.txt) or a .npy stack of their\n"
         "matrices (<net>_references.npy)",
         [](RatiosCommand& c, const OptionValue& v) {
             // Sets two things together: the format, which also makes loadNetwork keep the nodes'
             // labels, and the engine's own switch for its references.
             c.study.referencesFile = graphio::kReferenceFormatNames[v.choice].value;
             c.study.engine.keepReferences = true;
             return std::string();
         }, 350},
        {"--table", "", "FILE", K::File, kNoRange, {},
         "one tab-separated row per graph file: its measures,\n"
         "the references' means and standard deviations,\n"
         "gamma, lambda, sigma, settings and status",
         [](RatiosCommand& c, const OptionValue& v) {
             c.study.tablePath = std::string(v.text);
             return std::string();
         }, 360},
        {"--progress", "", "", K::Flag, kNoRange, {},
         "where standard error is no terminal (a log: nohup,\n"
         "Slurm, GNU parallel) a line every 5 s: networks and\n"
         "references done, rate, time left; and, either way, a\n"
         "closing line: networks, rows ok and not, files, time",
         [](RatiosCommand& c, const OptionValue&) {
             c.study.progress = true;
             return std::string();
         }, 365},
        {"--help", "-h", "", K::Action, kNoRange, {}, "print this text",
         [](RatiosCommand& c, const OptionValue&) {
             c.action = RatiosCommand::Action::Help;
             return std::string();
         }, 370},
        {"--version", "", "", K::Action, kNoRange, {}, "print the version",
         [](RatiosCommand& c, const OptionValue&) {
             c.action = RatiosCommand::Action::Version;
             return std::string();
         }, 380},
    };
}

}  // namespace

// The static is initialised once, even if threads call at the same time, and is never changed
// afterwards. References to it and the pointers from findOption therefore stay valid while the
// program runs.
const std::vector<Option>& ratiosOptions() {
    static const std::vector<Option> options = makeOptions();
    return options;
}

// Goes through the table in order and returns the first match. Names must be given in full: a
// shortened one finds nothing. The value is not split off here, so the caller has to take it from
// the argument.
const Option* findOption(std::string_view argument) {
    for (const Option& option : ratiosOptions()) {
        const std::string_view name = option.name;
        const std::string_view shortName = option.shortName;
        const bool takesValue = option.kind != OptionKind::Flag && option.kind != OptionKind::Action;
        if (argument == name || (!shortName.empty() && argument == shortName)) {
            return &option;
        }
        // The size is compared first because indexing a string_view at its end is undefined.
        // "--table=" matches with an empty value, while "--no-files=1" does not match, since a
        // flag takes none.
        if (takesValue && argument.size() > name.size() && argument.compare(0, name.size(), name) == 0 &&
            argument[name.size()] == '=') {
            return &option;
        }
        // A short option's value may follow at once or after '=', as GNU
        // tools and make take them: -j4, -j=4.
        if (takesValue && !shortName.empty() && argument.size() > shortName.size() &&
            argument.compare(0, shortName.size(), shortName) == 0) {
            // Whatever follows the short name counts as its value, so "-jx" is found too and the
            // text "x" is left for the value's reader to judge.
            return &option;
        }
    }
    return nullptr;
}

std::string choiceList(const std::vector<const char*>& choices) {
    std::string list;
    for (std::size_t k = 0; k < choices.size(); ++k) {
        // The first place is tested before the last, so a single choice gets no "or". Three
        // choices get "", ", " and " or " in front of them, two give "'a' or 'b'", and an empty
        // list gives an empty string.
        list += (k == 0 ? "" : k + 1 == choices.size() ? " or " : ", ") + ("'" + std::string(choices[k]) + "'");
    }
    return list;
}

}  // namespace smallworld::ratios

