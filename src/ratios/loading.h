// Loading a job's network: its graph file read and parsed by the graph
// reader, its weights checked, the graph prepared for the engine; a
// refusal in the program's words.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/network.h"
#include "graphio/graphfile.h"
#include "ratios/graphfiles.h"
#include "ratios/study.h"

namespace smallworld::ratios {

// The last graph file read in a sweep, whose values are its next jobs: each
// file is read once for all of them.
struct LastRead {
    std::string directory;
    std::string fileName;
    std::optional<std::uint64_t> slice;
    graphio::GraphRead read;
    bool held = false;

    bool holds(const GraphJob& job) const {
        return held && directory == job.directory && fileName == job.fileName && slice == job.slice;
    }
};

// The graph a job analyses as messages name it: its file, its slice of a
// stack, its value of a sweep.
std::string jobName(const GraphJob& job, const StudySettings& study);

struct Loaded {
    engine::Prepared prepared;
    std::size_t cutoffTies = 0;  // pairs tied at a density's cutoff, some kept and some not
    bool graphRefused = false;    // refused for what its graph is: not for a file unread, a name or memory
    bool matFile = false;         // its file a .mat file
    bool densityReached = true;   // false where the graph's positive weights are fewer than its density asks
    std::vector<std::string> labels;  // the nodes' names where the file gives them
};

// Reads, parses and prepares a job's graph (in a sweep, from last when it
// holds the job's file); a refusal is named on err, and so are the nodes
// left out of a largest component when it is analysed.
Loaded loadNetwork(const GraphJob& job, const StudySettings& study, bool analysed, std::ostream& err, LastRead& last);

}  // namespace smallworld::ratios
