// The run driver: one run of the tool over a data directory.
#pragma once

#include <ostream>
#include <vector>

#include "sigma/table_rows.h"

namespace smallworld {

struct RunOptions {
    bool keepGoing = false;  // skip a pair that cannot be evaluated instead of stopping
};

// Scans dataDir (null when no argument was given), pairs, evaluates and
// writes the results; returns the exit status. rows, when given, gets the
// run's table rows.
int runSmallWorld(const char* dataDir, const RunOptions& options, std::ostream& out,
                  std::ostream& err, std::vector<TableRow>* rows = nullptr);

}  // namespace smallworld
