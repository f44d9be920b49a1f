// A study: the graph files of the data directories, each network's ratios,
// its lambda and gamma files and its table row.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "graphio/graphtext.h"
#include "ratios/shard.h"
#include "ratios/study.h"

namespace smallworld::ratios {

// Exit statuses.
enum RatiosStatus : int {
    kRatiosComplete = 0,     // every network's files written
    kRatiosNoDirectory = 1,  // no data directory could be listed or held a graph file, or a bad command line
    kRatiosRefused = 2,      // a network was refused
    kRatiosNotWritten = 3,   // a file could not be written
};

// One network of a graph file found in a data directory.
struct GraphJob {
    std::string directory;  // as given
    std::string fileName;
    std::string network;    // the file name less the suffix; and a slice's number
    std::optional<std::uint64_t> slice;  // of a .npy stack of matrices
    std::string stem;       // of its output files: the network, and in a sweep "_density-0.10"
    std::string valueName;  // in a sweep, the value as the names spell it
    double value = 0;       // and the value itself
};

// The networks of the graph files of directory, whose names end in suffix
// (after at least one byte), that are in the shard, sorted by network name;
// a .npy stack of n x n matrices is one network a slice, named
// <net>_<k> with k from 0 as numpy counts them, padded to one width. files
// counts the graph files whatever the shard. False after a diagnostic when
// the directory cannot be listed.
bool listGraphFiles(const std::string& directory, const std::string& suffix, const Shard& shard,
                    std::vector<GraphJob>& jobs, std::size_t& files, std::ostream& err);

// A file's bytes from its start, in pieces, each time they are asked for.
graphio::ReadPieces filePieces(const std::string& directory, const std::string& name);

// The whole of a regular file, name in directory ("" for a path as it is);
// false with the system's reason.
bool readWholeFile(const std::string& directory, const std::string& name, std::string& bytes, std::string& reason);

// Runs the study of the data directories; the table, when asked for, has a
// row per graph file.
int runStudy(const StudySettings& study, const std::vector<std::string>& dataDirs, std::ostream& out,
             std::ostream& err);

}  // namespace smallworld::ratios
