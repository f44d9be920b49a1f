// Finding a study's graph files: the networks of the data directories (a
// .npy stack's slices each one), a job per network and sweep value, and a
// graph file's bytes for the reader.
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
// otherSuffix, when given and no name ends in suffix: the --suffix that
// would find the directory's .npy or .mat files ("_graph.npy", ".mat"), or "".
bool listGraphFiles(const std::string& directory, const std::string& suffix, const Shard& shard,
                    std::vector<GraphJob>& jobs, std::size_t& files, std::ostream& err,
                    std::string* otherSuffix = nullptr);

// A regular file's size as it is opened now; none when it cannot be.
std::optional<std::uint64_t> fileSize(const std::string& directory, const std::string& name);

// A file's bytes from its start, in pieces, each time they are asked for.
graphio::ReadPieces filePieces(const std::string& directory, const std::string& name);

// The whole of a regular file, name in directory ("" for a path as it is);
// false with the system's reason.
bool readWholeFile(const std::string& directory, const std::string& name, std::string& bytes, std::string& reason);

// The jobs of a sweep: each network at each of the sweep's values, in the
// values' order, its files named after the value.
std::vector<GraphJob> sweepJobs(const std::vector<GraphJob>& networks, const StudySettings& study);

}  // namespace smallworld::ratios
