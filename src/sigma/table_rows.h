// The rows of smallworld's table (--table FILE): one per pair and per file
// without a partner, and the table's text.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sigma/rundata.h"

namespace smallworld {

struct TableRow {
    std::string directory;  // as given
    std::string network;    // the result stem, or a gamma file's name up to its last underscore
    bool hasLambda;
    bool hasGamma;
    bool hasSigma;
    double lambda;
    double gamma;
    double sigma;
    std::string status;
};

// Adds the rows of one run over dataDir, sorted by network name byte for
// byte. writtenList tells, per evaluated pair in pair order, whether its
// result file was written; it is empty when no result file was written. A
// pair that is ok by its numbers takes the first stage's verdict where its
// status file holds one (firstStage(network), none without such a file), so
// that a network smallworld-ratios did not find ok is not ok here either.
void addTableRows(std::vector<TableRow>& rows, const std::string& dataDir, const ScanResult& scan,
                  const PairingResult& pairing, const EvaluationResult& evaluation,
                  const std::vector<bool>& writtenList,
                  const std::function<std::optional<std::string>(const std::string& network)>& firstStage = nullptr);

// The whole table: a heading line, then the rows, each line ending in a line
// feed. Numbers are in their shortest form that reads back the same; unknown
// ones are empty; a field that holds a tab, a line feed, a carriage return or
// a double quote is enclosed in double quotes, with its quotes doubled.
std::string formatTable(const std::vector<TableRow>& rows);

}  // namespace smallworld
