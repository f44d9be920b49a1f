// A network's ratio files: <net>_lambda.txt, <net>_gamma.txt and, with
// lattice references, <net>_omega.txt, with efficiency <net>_eglob.txt and
// <net>_eloc.txt, replaced as one run's, with <net>_status.txt, the
// network's status for the second stage.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/network.h"
#include "graphio/referencefiles.h"
#include "ratios/graphfiles.h"

namespace smallworld::ratios {

// Which of a network's ratio files a run writes: a disconnected network
// analysed for its efficiency has no path length, so no lambda, gamma or
// omega file.
struct RatioFileSet {
    bool lambdaGamma = true;
    bool omega = false;
    bool efficiency = false;
    // The references' file (referencesFileContent), written with the others
    // or not at all; empty name: none.
    std::string referencesName;
    std::string referencesContent;
};

// Writes <net>_lambda.txt and <net>_gamma.txt (and the others of the set)
// so that they are of one run: all are written in full
// beside their names before any replaces its file, so a full disk or a file
// that cannot be made leaves the old ones. Should a rename fail after
// another's, the files already replaced are removed, and no lambda file is
// left beside a gamma file it does not belong with. False, after naming
// every file concerned, when any failed.
bool writeRatioFiles(const GraphJob& job, const std::string& into, const engine::Ratios& ratios,
                     const RatioFileSet& set, const std::string& status, std::ostream& err);

// The network's references (engine::Ratios::references) as
// <net>_references.txt or .npy holds them, into set (written by
// writeRatioFiles with the others); nodes are the network's, labels their
// names where its file gave them. False, after saying why on err, when there
// is no such file to write (a .npy stack over 1 GiB is not attempted: edge
// lists grow with the edges, not the nodes' square).
bool referencesFileContent(const GraphJob& job, const std::string& into, const engine::Prepared& prepared,
                           const engine::Ratios& ratios, const std::vector<std::string>& labels,
                           graphio::ReferenceFormat format, RatioFileSet& set, std::ostream& err);

// A refused network's earlier ratio and status files, which would pass for
// its numbers, renamed <name>.stale (.stale-2 and on where that is taken:
// nothing is replaced or deleted) and said so on err; returns what the
// table's status adds ("" when there was none).
std::string setAsideEarlierFiles(const GraphJob& job, const std::string& into, std::ostream& err);

// The same for a network analysed without a path length (disconnected, for
// its efficiency): its earlier lambda, gamma and omega files, which the
// second stage would pair as its numbers.
std::string setAsideEarlierPathFiles(const GraphJob& job, const std::string& into, std::ostream& err);

// The same for the kinds of file this run does not write for a network it
// wrote (omega without lattices, efficiency without it, references in no
// format or in the other): an earlier run's would sit beside the new files
// as if they were of this run.
std::string setAsideUnwrittenKinds(const GraphJob& job, const std::string& into, const RatioFileSet& set,
                                   std::optional<graphio::ReferenceFormat> references, std::ostream& err);

}  // namespace smallworld::ratios
