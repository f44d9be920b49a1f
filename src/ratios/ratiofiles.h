// A network's ratio files: <net>_lambda.txt, <net>_gamma.txt and, with
// lattice references, <net>_omega.txt, replaced as one run's, with
// <net>_status.txt, the network's status for the second stage.
#pragma once

#include <ostream>
#include <string>

#include "engine/network.h"
#include "ratios/graphfiles.h"

namespace smallworld::ratios {

// Writes <net>_lambda.txt and <net>_gamma.txt (and <net>_omega.txt with
// lattice references) so that they are of one run: all are written in full
// beside their names before any replaces its file, so a full disk or a file
// that cannot be made leaves the old ones. Should a rename fail after
// another's, the files already replaced are removed, and no lambda file is
// left beside a gamma file it does not belong with. False, after naming
// every file concerned, when any failed.
bool writeRatioFiles(const GraphJob& job, const std::string& into, const engine::Ratios& ratios, bool withOmega,
                     const std::string& status, std::ostream& err);

// A refused network's earlier lambda, gamma, omega and status files, which
// would pass for its numbers, renamed <name>.stale (.stale-2 and on where
// that is taken: nothing is replaced or deleted) and said so on err;
// returns what the table's status adds ("" when there was none).
std::string setAsideEarlierFiles(const GraphJob& job, const std::string& into, std::ostream& err);

}  // namespace smallworld::ratios
