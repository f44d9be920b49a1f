// The command line: options, then one or more data directories, each run in
// turn as one run of the tool.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace smallworld {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    bool keepGoing = false;
    std::optional<std::string> tablePath;
    std::vector<std::string> dataDirs;
};

// Reads the options (before the first data directory; "--" ends them) and
// the data directories; an unknown option is reported on err.
CommandLine parseCommandLine(int argc, char** argv, std::ostream& err);

// The whole command: help, version, or a run over each data directory, the
// table after them; returns the highest exit status of the runs.
int runCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace smallworld
