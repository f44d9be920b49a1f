// A study run: the graph files of the data directories found, each
// network loaded and computed, its ratio files and table rows written.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "ratios/study.h"

namespace smallworld::ratios {

// Exit statuses.
enum RatiosStatus : int {
    kRatiosComplete = 0,     // every network's files written
    kRatiosNoDirectory = 1,  // no data directory could be listed or held a graph file, or a bad command line
    kRatiosRefused = 2,      // a network was refused
    kRatiosNotWritten = 3,   // a file could not be written
};

// Runs the study of the data directories; the table, when asked for, has a
// row per graph file.
int runStudy(const StudySettings& study, const std::vector<std::string>& dataDirs, std::ostream& out,
             std::ostream& err);

}  // namespace smallworld::ratios
