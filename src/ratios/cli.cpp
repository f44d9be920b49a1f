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
#include <tuple>

#include "common/diagnostics.h"
#include "common/os.h"
#include "common/table_text.h"
#include "engine/columns.h"
#include "engine/rules.h"
#include "engine/settings.h"
#include "graphio/settings.h"
#include "ratios/driver.h"
#include "ratios/graphfiles.h"
#include "ratios/options.h"
#include "ratios/usage.h"

namespace smallworld::ratios {
namespace {

// The needs text completes the sentence, so it must be a noun phrase: "a directory" gives "option
// '--output-dir' needs a directory, not ''".
void badValue(std::ostream& err, std::string_view option, std::string_view needs, std::string_view value) {
    err << diagnostics::program() << ": option '" << option << "' needs " << needs << ", not '" << value << "'\n"
        << "Try '" << diagnostics::program() << " --help' for more information." << std::endl;
}

// The whole text must be digits: from_chars stops at the x of "12x", so end is not the end of the
// text, and it takes no sign or leading blank for an unsigned number. A number too large for 64
// bits comes back as an error. The value may have been changed even when the result is false.
bool wholeNumber(std::string_view text, std::uint64_t low, std::uint64_t high, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() && value >= low &&
           value <= high;
}

// The result is false so that a check can report and fail in one return statement.
bool usageError(std::ostream& err, const std::string& what) {
    err << diagnostics::program() << ": " << what << "\n"
        << "Try '" << diagnostics::program() << " --help' for more information." << std::endl;
    return false;
}

// A directory there, or made now (its parent must be there); one that
// another task of a job array made meanwhile counts as made. False with the
// reason.
bool directoryThereOrMade(const std::string& directory, std::string& reason) {
    std::string target;
    if (os::outputKind(directory, target) == os::OutputKind::Directory || os::makeDirectory(directory, reason)) {
        return true;
    }
    return os::outputKind(directory, target) == os::OutputKind::Directory;
}

// The rules between options: what contradicts, what needs another, what
// a run would not heed (said, and the run goes on); --output-dir made where
// it is not there yet. False after saying what is wrong.
bool optionsAgree(RatiosCommand& command, const std::set<std::string>& given, std::ostream& err) {
    if (command.study.suffix.empty()) {
        return usageError(err, "option '--suffix' needs a suffix that graph files' names end in, not ''");
    }
    if (given.count("--header") > 0 && command.study.read.format != graphio::GraphFormat::EdgeList) {
        return usageError(err, "option '--header' is for edge lists (--format edges); a matrix's labels are --labels");
    }
    if (given.count("--labels") > 0 && command.study.read.format == graphio::GraphFormat::EdgeList) {
        return usageError(err, "option '--labels' is for matrices; an edge list's header is --header");
    }
    if (given.count("--transpose") > 0 &&
        (!command.study.engine.directed || command.study.read.format != graphio::GraphFormat::Matrix)) {
        return usageError(err, "option '--transpose' is for directed matrices (--directed, --format matrix)");
    }
    const graphio::AnalysisSettings settings{command.study.read.rule, command.study.engine};
    const auto givenSetting = [&](const char* name) { return given.count(graphio::optionName(*graphio::findSetting(name))) > 0; };
    // A setting as the program's messages name it: the option at fault with
    // its value where the value is the fault, then the others' options.
    const auto spelled = [&](const engine::SettingMention& mention, bool subject) {
        const graphio::AnalysisSetting& row = *graphio::findSetting(mention.name);
        const std::string option = graphio::optionName(row);
        return subject ? "option '" + option + (mention.valueMatters ? " " + graphio::valueText(row, settings) : "") + "'"
                       : option;
    };
    if (const engine::SettingConflict conflict = graphio::settingConflict(settings, givenSetting)) {
        return usageError(err, engine::spellConflict(conflict, spelled));
    }
    if (command.study.engine.weighted) {
        command.study.read.rule.candidatesOnly = true;  // the weights of the edges kept
    }
    if (command.study.referencesFile && command.study.noFiles) {
        return usageError(err, "options '--write-references' and '--no-files' contradict each other: give one");
    }
    if (command.study.outputDir) {
        if (command.study.noFiles) {
            return usageError(err, "options '--output-dir' and '--no-files' contradict each other: give one");
        }
        // A directory not there yet is made (its parent must be there).
        const std::string& directory = *command.study.outputDir;
        std::string reason;
        if (!directoryThereOrMade(directory, reason)) {
            const bool there = os::sameFile(os::workingDirectory(), directory, directory);
            diagnostics::cantWrite(err, directory, there ? "a file, not a directory" : reason);
            return false;
        }
    }
    // Options this run would not heed: said, so that none is taken for
    // heeded; the run goes on.
    for (const engine::SettingConflict& unheeded : graphio::unheededSettings(settings, givenSetting)) {
        err << diagnostics::program() << ": " << engine::spellConflict(unheeded, spelled) << std::endl;
    }
    if (command.study.aucPath && command.study.sweep.values.empty()) {
        return usageError(err, "option '--auc' needs a sweep: --density or --threshold with a list or a range");
    }
    return true;
}

// The table's and the AUC table's places: a file's, in a directory that is
// there, before hours of references. False after saying what is wrong.
bool tablePlacesThere(const StudySettings& study, std::ostream& err) {
    for (const auto& [option, path] : {std::pair{"--table", study.tablePath},
                                       std::pair{"--auc", study.aucPath}}) {
        if (!path || *path == "-") {
            continue;
        }
        std::string target;
        if (os::outputKind(*path, target) == os::OutputKind::Directory) {
            diagnostics::directoryForFile(err, option, *path);
            return false;
        }
        // Its directory there before hours of references, not after: made
        // as --output-dir's is (its parent must be there).
        const std::size_t slash = path->find_last_of(os::kWindows ? "/\\" : "/");
        const std::string parent =
            slash == std::string::npos ? "." : slash == 0 ? path->substr(0, 1) : path->substr(0, slash);
        std::string reason;
        if (!directoryThereOrMade(parent, reason)) {
            diagnostics::cantWrite(err, *path, "no such directory: " + parent);
            return false;
        }
    }
    return true;
}

// --merge-tables OUT TABLE...: the shard tables joined as one run would
// have written its table.
int mergeTableFiles(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // The first argument is the output and the rest are the tables; the parser has made sure that
    // there are at least two. All checks, reads and the merge itself come before the single write
    // at the end, so a failure among them leaves the output as it was.
    std::string target;
    if (arguments[0] != "-" && os::outputKind(arguments[0], target) == os::OutputKind::Directory) {
        diagnostics::directoryForFile(err, "--merge-tables", arguments[0]);
        return kRatiosNoDirectory;
    }
    // The output is neither a table to merge (a forgotten output, the shell
    // giving the first shard in its place) nor a table of this program
    // already: replacing either would lose a shard.
    if (arguments[0] != "-") {
        for (std::size_t k = 1; k < arguments.size(); ++k) {
            // Equal text is found without asking the file system; sameFile is there for one file
            // under two spellings, such as "a.tsv" and "./a.tsv".
            if (arguments[k] == arguments[0] || os::sameFile(os::workingDirectory(), arguments[0], arguments[k])) {
                err << diagnostics::program() << ": --merge-tables " << diagnostics::shown(arguments[0])
                    << " is also one of the tables to merge; the output comes first: --merge-tables OUT TABLE..."
                    << std::endl;
                return kRatiosNoDirectory;
            }
        }
        std::string existing;
        std::string reason;
        // The names come from the engine's own column list, so this test follows a renamed column.
        // A file counts as a table when it begins with these three names, with a tab after each.
        // An output that can't be read, such as one not there yet, passes.
        const std::string heading = std::string(engine::column(engine::ColumnId::Directory).name) + '\t' +
                                    engine::column(engine::ColumnId::Network).name + '\t' +
                                    engine::column(engine::ColumnId::Nodes).name + '\t';
        if (readWholeFile("", arguments[0], existing, reason) && existing.rfind(heading, 0) == 0) {
            err << diagnostics::program() << ": --merge-tables " << diagnostics::shown(arguments[0])
                << " is a table of smallworld-ratios already (a shard's, or an earlier merge): merge into a new "
                   "file, or remove it first"
                << std::endl;
            return kRatiosNoDirectory;
        }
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
    // The CPUs this process may run on, not the machine's: a job's, a
    // taskset's.
    command.study.engine.cores = os::usableCores();
    command.study.engine.threads = command.study.engine.cores;
    // Interrupts go to the main thread, whose handler removes the temporaries.
    command.study.engine.onHelperStart = os::holdInterruptsInThisThread;
    const auto fail = [&] {
        command.action = RatiosCommand::Action::Error;
        return command;
    };
    // Each option once: a second one, or two that decide the same thing,
    // would leave one of them silently unheeded.
    std::set<std::string> given;
    const auto refuse = [&](const std::string& what) {
        usageError(err, what);
        return fail();
    };
    // Options anywhere, as GNU tools take them, until "--"; every other
    // argument a data directory, in its order.
    bool optionsEnded = false;
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument = argv[k];
        if (os::kWindows && !optionsEnded && argument == "/?") {
            command.action = RatiosCommand::Action::Help;
            return command;
        }
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            const std::vector<std::string> named = os::directoryArguments(k, k + 1, argv);
            command.dataDirs.insert(command.dataDirs.end(), named.begin(), named.end());
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const Option* option = findOption(argument);
        const std::string named = option != nullptr ? option->name : std::string(argument.substr(0, argument.find('=')));
        if (!given.insert(named).second && named != "--help" && named != "--version") {
            return refuse("option '" + named + "' is given twice");
        }
        if (given.count("--density") > 0 && given.count("--threshold") > 0) {
            return refuse("options '--density' and '--threshold' both say which weights are edges: give one");
        }
        if (option == nullptr) {
            diagnostics::unknownOption(err, argument);
            return fail();
        }
        OptionValue value;
        if (option->kind == OptionKind::Action) {
            if (option->apply(command, value); command.action == RatiosCommand::Action::Merge) {
                if (k + 2 >= argc) {
                    return refuse("option '--merge-tables' needs an output and at least one table");
                }
                command.dataDirs.assign(argv + k + 1, argv + argc);
            }
            return command;
        }
        if (option->kind == OptionKind::Flag) {
            option->apply(command, value);
            continue;
        }
        // The value: the next argument, or after "=" (or, for a short
        // option, attached: -j4).
        const std::string_view name = option->name;
        const std::string_view shortName = option->shortName;
        bool missing = false;
        if (argument == name || argument == shortName) {
            missing = k + 1 == argc;
            value.text = missing ? std::string_view() : std::string_view(argv[++k]);
        } else {
            const std::size_t at = argument.compare(0, name.size(), name) == 0 ? name.size() : shortName.size();
            value.text = argument.substr(argument[at] == '=' ? at + 1 : at);
            missing = value.text.empty();
        }
        const std::string_view shown = argument.rfind("--", 0) == 0 ? name : shortName;
        if (missing) {
            if (option->kind == OptionKind::File) {
                diagnostics::missingFileName(err, name);
            } else {
                badValue(err, shown, name == "--output-dir" ? "a directory" : "a value", "");
            }
            return fail();
        }
        std::string needs;
        switch (option->kind) {
        case OptionKind::Whole:
            if (!wholeNumber(value.text, option->range.low, option->range.high, value.whole)) {
                needs = engine::describeRange(option->range);
            }
            break;
        case OptionKind::Choice: {
            const auto found = std::find_if(option->choices.begin(), option->choices.end(),
                                            [&](const char* choice) { return value.text == choice; });
            if (found == option->choices.end()) {
                needs = choiceList(option->choices);
            }
            value.choice = static_cast<std::size_t>(found - option->choices.begin());
            break;
        }
        default:
            break;
        }
        if (needs.empty()) {
            needs = option->apply(command, value);
        }
        if (!needs.empty()) {
            badValue(err, shown, needs, value.text);
            return fail();
        }
    }
    if (!optionsAgree(command, given, err)) {
        return fail();
    }
    if (!tablePlacesThere(command.study, err)) {
        return fail();
    }
    return command;
}

// The returned status is meant for the process. Errors in the command line and a missing data
// directory return at once; the other ways pass through the checks of the output at the end.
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
    // Buffered text may meet a full disk only when it is flushed, so the stream is tested after
    // the flush. The larger status is kept, so a write error does not hide a higher one.
    out.flush();
    if (!out) {
        err << diagnostics::program() << ": write error on standard output" << std::endl;
        status = std::max<int>(status, kRatiosNotWritten);
    }
    // Tested last, when the work has returned and standard output is flushed; err follows here, so
    // messages are out before the process is ended.
    if (os::interrupted()) {
        err.flush();
        os::endAsInterrupted();
    }
    return status;
}

}  // namespace smallworld::ratios
