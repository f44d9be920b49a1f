#include "sigma/cli.h"

#include <algorithm>
#include <fstream>
#include <string_view>

#include "common/diagnostics.h"
#include "common/os.h"
#include "common/table_text.h"
#include "sigma/driver.h"
#include "sigma/rundata.h"
#include "sigma/usage.h"

namespace smallworld {
namespace {

// Console text that could not be written (a full disk, a closed stream) is a
// failure too, even where every result file was written; it gets its line
// beside any other failure's. A run that stopped keeps its status.
int checkOutput(int status, std::ostream& out, std::ostream& err) {
    out.flush();
    if (!out) {
        err << diagnostics::program() << ": write error on standard output" << std::endl;
        return status == kExitComplete ? kExitNotWritten : status;
    }
    return status;
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv, std::ostream& err) {
    CommandLine line;
    // Options anywhere, as GNU tools take them, until "--"; every other
    // argument a data directory ("-" alone is one too), in its order.
    bool optionsEnded = false;
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument = argv[k];
        if (os::kWindows && !optionsEnded && argument == "/?") {
            line.action = CommandLine::Action::Help;  // as Windows users ask for it, among the options
            return line;
        }
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            const std::vector<std::string> named = os::directoryArguments(k, k + 1, argv);
            line.dataDirs.insert(line.dataDirs.end(), named.begin(), named.end());
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (argument == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (argument == "-k" || argument == "--keep-going") {
            line.keepGoing = true;
        } else if (argument == "--table") {
            if (k + 1 == argc) {
                diagnostics::missingFileName(err, argument);
                line.action = CommandLine::Action::Error;
                return line;
            }
            line.tablePath = argv[++k];
        } else if (argument.rfind("--table=", 0) == 0) {
            if (argument.size() == 8) {
                diagnostics::missingFileName(err, "--table");
                line.action = CommandLine::Action::Error;
                return line;
            }
            line.tablePath = std::string(argument.substr(8));
        } else {
            diagnostics::unknownOption(err, argument);
            line.action = CommandLine::Action::Error;
            return line;
        }
    }
    std::string target;
    if (line.tablePath && *line.tablePath != "-" &&
        os::outputKind(*line.tablePath, target) == os::OutputKind::Directory) {
        diagnostics::directoryForFile(err, "--table", *line.tablePath);
        line.action = CommandLine::Action::Error;
    }
    return line;
}

int runCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const CommandLine line = parseCommandLine(argc, argv, err);
    switch (line.action) {
    case CommandLine::Action::Help:
        printUsage(out);
        return checkOutput(kExitComplete, out, err);
    case CommandLine::Action::Version:
        printVersion(out);
        return checkOutput(kExitComplete, out, err);
    case CommandLine::Action::Error:
        return kExitNoDirectory;
    case CommandLine::Action::Run:
        break;
    }

    // Opened for appending and never written: earlier tools of the pipeline
    // share this log, so it is created when absent and otherwise left alone.
    std::ofstream timeLog("ZNQ_time_log", std::ios::app | std::ios::binary);

    RunOptions options;
    options.keepGoing = line.keepGoing;
    std::vector<TableRow> rows;
    std::vector<TableRow>* tableRows = line.tablePath ? &rows : nullptr;
    int status = kExitComplete;
    bool anyListed = false;
    if (line.dataDirs.empty()) {
        status = runSmallWorld(nullptr, options, out, err, tableRows);
    }
    for (std::size_t d = 0; d < line.dataDirs.size(); ++d) {
        const int runStatus = runSmallWorld(line.dataDirs[d].c_str(), options, out, err, tableRows);
        anyListed = anyListed || runStatus != kExitNoDirectory;
        // "can't open DIR" has no line end of its own; the next run's report
        // starts on a line of its own.
        if (runStatus == kExitNoDirectory && d + 1 < line.dataDirs.size()) {
            out << std::endl;
        }
        status = std::max(status, runStatus);
    }
    // A run that listed no directory (a mistyped path, an empty variable)
    // has no table to give: an earlier one is left as it was.
    if (line.tablePath && anyListed) {
        status = std::max<int>(status, writeTableText(*line.tablePath, formatTable(rows), out, err) ? kExitComplete
                                                                                                   : kExitNotWritten);
    }
    return checkOutput(status, out, err);
}

}  // namespace smallworld
