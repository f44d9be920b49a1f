// The command line of smallworld-ratios: options, then one or more data
// directories whose graph files are turned into lambda and gamma files.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "ratios/study.h"

namespace smallworld::ratios {

struct RatiosCommand {
    enum class Action { Run, Merge, Help, Version, Error };
    Action action = Action::Run;
    StudySettings study;
    std::vector<std::string> dataDirs;  // or, for Merge, the output and the tables
};

// Reads the options (before the first data directory; "--" ends them);
// a bad one is reported on err.
RatiosCommand parseRatiosCommand(int argc, char** argv, std::ostream& err);

// The whole command; returns the exit status.
int runRatios(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace smallworld::ratios
