#include "ratios/cli.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "common/diagnostics.h"
#include "common/os.h"
#include "common/table_text.h"
#include "engine/rules.h"
#include "ratios/driver.h"
#include "ratios/graphfiles.h"
#include "ratios/usage.h"

namespace smallworld::ratios {
namespace {

void badValue(std::ostream& err, std::string_view option, std::string_view needs, std::string_view value) {
    err << diagnostics::program() << ": option '" << option << "' needs " << needs << ", not '" << value << "'\n"
        << "Try '" << diagnostics::program() << " --help' for more information." << std::endl;
}

bool wholeNumber(std::string_view text, std::uint64_t low, std::uint64_t high, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() && value >= low &&
           value <= high;
}

bool realNumber(std::string_view text, double& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(value);
}

// The choice a word names, into chosen; false when it names none.
template <typename Choice>
bool oneOf(std::string_view word, std::initializer_list<std::pair<std::string_view, Choice>> choices, Choice& chosen) {
    const auto found = std::find_if(choices.begin(), choices.end(), [&](const auto& c) { return c.first == word; });
    if (found == choices.end()) {
        return false;
    }
    chosen = found->second;
    return true;
}

// Takes the value of option "name": "--name VALUE", "--name=VALUE" or, for a
// short option, "-j VALUE"; false when the argument is not this option.
bool optionValue(int argc, char** argv, int& k, std::string_view name, std::string_view& value, bool& missing) {
    const std::string_view argument = argv[k];
    if (argument == name) {
        if (k + 1 == argc) {
            missing = true;
            return true;
        }
        value = argv[++k];
        return true;
    }
    if (argument.size() > name.size() && argument.compare(0, name.size(), name) == 0 &&
        argument[name.size()] == '=') {
        value = argument.substr(name.size() + 1);
        missing = value.empty();
        return true;
    }
    return false;
}

// --merge-tables OUT TABLE...: the shard tables joined as one run would
// have written its table.
int mergeTableFiles(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::string target;
    if (arguments[0] != "-" && os::outputKind(arguments[0], target) == os::OutputKind::Directory) {
        diagnostics::directoryForFile(err, "--merge-tables", arguments[0]);
        return kRatiosNoDirectory;
    }
    std::vector<std::string> tables;
    for (std::size_t k = 1; k < arguments.size(); ++k) {
        std::string text;
        std::string reason;
        if (!readWholeFile("", arguments[k], text, reason)) {
            diagnostics::report(err, "can't read", arguments[k], reason);
            return kRatiosNoDirectory;
        }
        tables.push_back(std::move(text));
    }
    std::string merged;
    std::string reason;
    if (!mergeTables(tables, merged, reason)) {
        diagnostics::report(err, "can't merge", arguments[0], reason);
        return kRatiosNoDirectory;
    }
    return writeTableText(arguments[0], merged, out, err) ? kRatiosComplete : kRatiosNotWritten;
}

}  // namespace

RatiosCommand parseRatiosCommand(int argc, char** argv, std::ostream& err) {
    RatiosCommand command;
    const unsigned cores = std::thread::hardware_concurrency();
    command.study.engine.threads = cores == 0 ? 1 : cores;
    // Interrupts go to the main thread, whose handler removes the temporaries.
    command.study.engine.onHelperStart = os::holdInterruptsInThisThread;
    const auto fail = [&] {
        command.action = RatiosCommand::Action::Error;
        return command;
    };
    // Each option once: a second one, or two that decide the same thing,
    // would leave one of them silently unheeded.
    std::set<std::string> given;
    const auto usageError = [&](const std::string& what) {
        err << diagnostics::program() << ": " << what << "\n"
            << "Try '" << diagnostics::program() << " --help' for more information." << std::endl;
        return fail();
    };
    int k = 1;
    for (; k < argc; ++k) {
        const std::string_view argument = argv[k];
        if (argument.size() >= 2 && argument[0] == '-' && argument != "--") {
            std::string name(argument.substr(0, argument.find('=')));
            name = name == "-j" ? "--jobs" : name == "-k" ? "--keep-going" : name;
            if (!given.insert(name).second && name != "-h" && name != "--help" && name != "--version") {
                return usageError("option '" + name + "' is given twice");
            }
            if (given.count("--density") > 0 && given.count("--threshold") > 0) {
                return usageError("options '--density' and '--threshold' both say which weights are edges: give one");
            }
        }
        if (os::kWindows && argument == "/?") {
            command.action = RatiosCommand::Action::Help;
            return command;
        }
        if (argument.size() < 2 || argument[0] != '-') {
            break;
        }
        if (argument == "--") {
            ++k;
            break;
        }
        if (argument == "-h" || argument == "--help") {
            command.action = RatiosCommand::Action::Help;
            return command;
        }
        if (argument == "--version") {
            command.action = RatiosCommand::Action::Version;
            return command;
        }
        if (argument == "-k" || argument == "--keep-going") {
            command.study.keepGoing = true;
            continue;
        }
        if (argument == "--merge-tables") {
            if (k + 2 >= argc) {
                err << diagnostics::program() << ": option '--merge-tables' needs an output and at least one table\n"
                    << "Try '" << diagnostics::program() << " --help' for more information." << std::endl;
                return fail();
            }
            command.action = RatiosCommand::Action::Merge;
            command.dataDirs.assign(argv + k + 1, argv + argc);
            return command;
        }
        if (argument == "--absolute") {
            command.study.read.rule.absolute = true;
            continue;
        }
        if (argument == "--header") {
            command.study.read.header = graphio::Header::Yes;
            continue;
        }
        if (argument == "--weighted") {
            command.study.engine.weighted = true;
            continue;
        }
        if (argument == "--swp") {
            command.study.engine.propensity = true;
            continue;
        }
        if (argument == "--no-files") {
            command.study.noFiles = true;
            continue;
        }
        if (argument == "--largest-component") {
            command.study.engine.largestComponent = true;
            continue;
        }
        std::string_view value;
        bool missing = false;
        std::uint64_t whole = 0;
        double real = 0;
        const auto take = [&](std::string_view name) { return optionValue(argc, argv, k, name, value, missing); };
        if (take("--table")) {
            if (missing) {
                diagnostics::missingFileName(err, "--table");
                return fail();
            }
            command.study.tablePath = std::string(value);
            continue;
        }
        if (take("--output-dir")) {
            if (missing) {
                badValue(err, "--output-dir", "a directory", "");
                return fail();
            }
            command.study.outputDir = std::string(value);
            continue;
        }
        if (take("--auc")) {
            if (missing) {
                diagnostics::missingFileName(err, "--auc");
                return fail();
            }
            command.study.aucPath = std::string(value);
            continue;
        }
        const bool known = take("--suffix") || take("--format") || take("--threshold") || take("--density") ||
                           take("--clustering") || take("--references") || take("--swaps") || take("--seed") ||
                           take("-j") || take("--jobs") || take("--shard") ||
                           take("--delimiter") || take("--labels") || take("--variable") ||
                           take("--density-ties") || take("--lattice-references") || take("--lattice-swaps") ||
                           take("--lattice-order") || take("--length");
        if (!known) {
            diagnostics::unknownOption(err, argument);
            return fail();
        }
        const std::string_view name = argument.substr(0, argument.find('='));
        if (missing) {
            badValue(err, name, "a value", "");
            return fail();
        }
        if (name == "--suffix") {
            command.study.suffix = std::string(value);
        } else if (name == "--density-ties") {
            if (value != "column" && value != "row") {
                badValue(err, name, "'column' or 'row'", value);
                return fail();
            }
            command.study.read.rule.rowOrderTies = value == "row";
        } else if (name == "--variable") {
            command.study.read.variable = std::string(value);
        } else if (name == "--delimiter") {
            if (!oneOf(value, {{"auto", graphio::Delimiter::Auto}, {"tab", graphio::Delimiter::Tab}, {"comma", graphio::Delimiter::Comma},
                               {"semicolon", graphio::Delimiter::Semicolon}, {"space", graphio::Delimiter::Whitespace}},
                       command.study.read.delimiter)) {
                badValue(err, name, "'auto', 'tab', 'comma', 'semicolon' or 'space'", value);
                return fail();
            }
        } else if (name == "--labels") {
            if (!oneOf(value, {{"auto", graphio::Labels::Auto}, {"none", graphio::Labels::None}, {"rows", graphio::Labels::Rows},
                               {"columns", graphio::Labels::Columns}, {"both", graphio::Labels::Both}},
                       command.study.read.labels)) {
                badValue(err, name, "'auto', 'none', 'rows', 'columns' or 'both'", value);
                return fail();
            }
        } else if (name == "--format") {
            if (value != "matrix" && value != "edges") {
                badValue(err, name, "'matrix' or 'edges'", value);
                return fail();
            }
            command.study.read.format = value == "matrix" ? graphio::GraphFormat::Matrix : graphio::GraphFormat::EdgeList;
        } else if ((name == "--threshold" || name == "--density") && graphio::isSweep(value)) {
            const bool density = name == "--density";
            std::string reason;
            if (!graphio::parseSweep(value, density, command.study.sweep, reason)) {
                badValue(err, name, std::string("a number, a list a,b,c or a range start:stop:step (") + reason + ")",
                         value);
                return fail();
            }
            command.study.read.rule.kind = density ? graphio::EdgeRule::Kind::Density : graphio::EdgeRule::Kind::Threshold;
            // Read once, every edge the most permissive value keeps.
            command.study.read.rule.value =
                density ? command.study.sweep.values.back() : command.study.sweep.values.front();
            command.study.read.rule.candidatesOnly = true;
        } else if (name == "--threshold") {
            if (!realNumber(value, real)) {
                badValue(err, name, "a number", value);
                return fail();
            }
            command.study.read.rule.kind = graphio::EdgeRule::Kind::Threshold;
            command.study.read.rule.value = real;
        } else if (name == "--density") {
            if (!realNumber(value, real) || real <= 0 || real > 1) {
                badValue(err, name, "a number above 0 and at most 1", value);
                return fail();
            }
            command.study.read.rule.kind = graphio::EdgeRule::Kind::Density;
            command.study.read.rule.value = real;
        } else if (name == "--clustering") {
            if (value != "local" && value != "transitivity") {
                badValue(err, name, "'local' or 'transitivity'", value);
                return fail();
            }
            command.study.engine.clustering =
                value == "local" ? engine::ClusteringKind::AverageLocal : engine::ClusteringKind::Transitivity;
        } else if (name == "--references") {
            if (!wholeNumber(value, engine::kReferencesRange.low, engine::kReferencesRange.high, whole)) {
                badValue(err, name, engine::describeRange(engine::kReferencesRange), value);
                return fail();
            }
            command.study.engine.references = static_cast<std::uint32_t>(whole);
        } else if (name == "--swaps") {
            if (!wholeNumber(value, engine::kSwapsRange.low, engine::kSwapsRange.high, whole)) {
                badValue(err, name, engine::describeRange(engine::kSwapsRange), value);
                return fail();
            }
            command.study.engine.swapsPerEdge = static_cast<std::uint32_t>(whole);
        } else if (name == "--lattice-references") {
            if (!wholeNumber(value, engine::kLatticeReferencesRange.low, engine::kLatticeReferencesRange.high, whole)) {
                badValue(err, name, engine::describeRange(engine::kLatticeReferencesRange), value);
                return fail();
            }
            command.study.engine.latticeReferences = static_cast<std::uint32_t>(whole);
        } else if (name == "--lattice-swaps") {
            if (!wholeNumber(value, engine::kLatticeSwapsRange.low, engine::kLatticeSwapsRange.high, whole)) {
                badValue(err, name, engine::describeRange(engine::kLatticeSwapsRange), value);
                return fail();
            }
            command.study.engine.latticeSwapsPerEdge = static_cast<std::uint32_t>(whole);
        } else if (name == "--length") {
            if (!oneOf(value, {{"inverse", engine::LengthKind::Inverse}, {"neglog", engine::LengthKind::NegLog}},
                       command.study.engine.length)) {
                badValue(err, name, "'inverse' or 'neglog'", value);
                return fail();
            }
        } else if (name == "--lattice-order") {
            if (!oneOf(value, {{"random", engine::LatticeOrder::Random}, {"file", engine::LatticeOrder::File}},
                       command.study.engine.latticeOrder)) {
                badValue(err, name, "'random' or 'file'", value);
                return fail();
            }
        } else if (name == "--seed") {
            if (!wholeNumber(value, engine::kSeedRange.low, engine::kSeedRange.high, whole)) {
                badValue(err, name, engine::describeRange(engine::kSeedRange), value);
                return fail();
            }
            command.study.engine.seed = whole;
        } else if (name == "--shard") {
            if (!parseShard(value, command.study.shard)) {
                badValue(err, name, "K/N with 1 <= K <= N <= 1000000", value);
                return fail();
            }
        } else {  // -j, --jobs
            if (!wholeNumber(value, engine::kJobsRange.low, engine::kJobsRange.high, whole)) {
                badValue(err, name, engine::describeRange(engine::kJobsRange), value);
                return fail();
            }
            command.study.engine.threads = static_cast<unsigned>(whole);
        }
    }
    if (command.study.suffix.empty()) {
        return usageError("option '--suffix' needs a suffix that graph files' names end in, not ''");
    }
    if (given.count("--header") > 0 && command.study.read.format != graphio::GraphFormat::EdgeList) {
        return usageError("option '--header' is for edge lists (--format edges); a matrix's labels are --labels");
    }
    if (given.count("--labels") > 0 && command.study.read.format == graphio::GraphFormat::EdgeList) {
        return usageError("option '--labels' is for matrices; an edge list's header is --header");
    }
    if (command.study.engine.weighted) {
        if (command.study.engine.clustering == engine::ClusteringKind::Transitivity) {
            return usageError("option '--clustering transitivity' is for binary graphs; --weighted measures Onnela's "
                              "clustering");
        }
        command.study.read.rule.candidatesOnly = true;  // the weights of the edges kept
    } else if (given.count("--length") > 0) {
        return usageError("option '--length' is for weighted analyses (--weighted)");
    }
    if (command.study.outputDir) {
        std::string target;
        if (os::outputKind(*command.study.outputDir, target) != os::OutputKind::Directory) {
            diagnostics::cantWrite(err, *command.study.outputDir, "no such directory");
            return fail();
        }
        if (command.study.noFiles) {
            return usageError("options '--output-dir' and '--no-files' contradict each other: give one");
        }
    }
    if (command.study.aucPath && command.study.sweep.values.empty()) {
        return usageError("option '--auc' needs a sweep: --density or --threshold with a list or a range");
    }
    command.dataDirs = os::directoryArguments(k, argc, argv);
    for (const auto& [option, path] : {std::pair{"--table", command.study.tablePath},
                                       std::pair{"--auc", command.study.aucPath}}) {
        if (!path || *path == "-") {
            continue;
        }
        std::string target;
        if (os::outputKind(*path, target) == os::OutputKind::Directory) {
            diagnostics::directoryForFile(err, option, *path);
            return fail();
        }
        // Its directory must be there before hours of references, not after.
        const std::size_t slash = path->find_last_of(os::kWindows ? "/\\" : "/");
        const std::string parent =
            slash == std::string::npos ? "." : slash == 0 ? path->substr(0, 1) : path->substr(0, slash);
        std::string parentTarget;
        if (os::outputKind(parent, parentTarget) != os::OutputKind::Directory) {
            diagnostics::cantWrite(err, *path, "no such directory: " + parent);
            return fail();
        }
    }
    return command;
}

int runRatios(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const RatiosCommand command = parseRatiosCommand(argc, argv, err);
    int status = kRatiosComplete;
    switch (command.action) {
    case RatiosCommand::Action::Help:
        printRatiosUsage(out);
        break;
    case RatiosCommand::Action::Version:
        printRatiosVersion(out);
        break;
    case RatiosCommand::Action::Error:
        return kRatiosNoDirectory;
    case RatiosCommand::Action::Merge:
        status = mergeTableFiles(command.dataDirs, out, err);
        break;
    case RatiosCommand::Action::Run:
        if (command.dataDirs.empty()) {
            err << diagnostics::program() << ": no data directory given (see " << diagnostics::program()
                << " --help)" << std::endl;
            return kRatiosNoDirectory;
        }
        status = runStudy(command.study, command.dataDirs, out, err);
        break;
    }
    out.flush();
    if (!out) {
        err << diagnostics::program() << ": write error on standard output" << std::endl;
        status = std::max<int>(status, kRatiosNotWritten);
    }
    return status;
}

}  // namespace smallworld::ratios
