// What a study is asked to do: which files are graphs and how they are read,
// the references' settings, which networks this run takes, and where the
// table goes.
#pragma once

#include <optional>
#include <string>

#include "engine/network.h"
#include "graphio/graphfile.h"
#include "graphio/referencefiles.h"
#include "ratios/shard.h"
#include "graphio/sweep.h"

namespace smallworld::ratios {

struct StudySettings {
    std::string suffix = "_graph.txt";
    graphio::ReadSettings read;  // the graph files' format and how weights become edges
    engine::ReferenceSettings engine;
    bool keepGoing = false;
    graphio::Sweep sweep;  // the --density or --threshold values, when more than one may be
    std::optional<std::string> outputDir;  // the files go there, not beside the graphs
    bool noFiles = false;                  // the table only
    // Each network's references written to <net>_references.txt or .npy.
    std::optional<graphio::ReferenceFormat> referencesFile;
    std::optional<std::string> tablePath;
    std::optional<std::string> aucPath;
    Shard shard;  // the networks this run computes
    bool progress = false;  // --progress: a line every few seconds where standard error is a log, and a summary
};

}  // namespace smallworld::ratios
