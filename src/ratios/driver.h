// A study: the graph files of the data directories, each network's ratios,
// its lambda and gamma files and its table row.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "ratios/shard.h"
#include "ratios/study.h"

namespace smallworld::ratios {

// Exit statuses.
enum RatiosStatus : int {
    kRatiosComplete = 0,     // every network's files written
    kRatiosNoDirectory = 1,  // no data directory could be listed, or a bad command line
    kRatiosRefused = 2,      // a network was refused
    kRatiosNotWritten = 3,   // a file could not be written
};

// One graph file found in a data directory.
struct GraphJob {
    std::string directory;  // as given
    std::string fileName;
    std::string network;    // the file name less the suffix
};

// The graph files of directory whose names end in suffix (after at least
// one byte) and whose networks are in the shard, sorted by network name;
// false after a diagnostic when it cannot be listed.
bool listGraphFiles(const std::string& directory, const std::string& suffix, const Shard& shard,
                    std::vector<GraphJob>& jobs, std::ostream& err);

// The whole of a regular file, name in directory ("" for a path as it is);
// false with the system's reason.
bool readWholeFile(const std::string& directory, const std::string& name, std::string& bytes, std::string& reason);

// Runs the study of the data directories; the table, when asked for, has a
// row per graph file.
int runStudy(const StudySettings& study, const std::vector<std::string>& dataDirs, std::ostream& out,
             std::ostream& err);

}  // namespace smallworld::ratios
