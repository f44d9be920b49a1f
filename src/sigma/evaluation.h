// Pair evaluation: reads the lambda value and the gamma value of every pair
// and computes sigma = gamma / lambda.
#pragma once

#include <ostream>
#include <string>

#include "sigma/rundata.h"

namespace smallworld {

// Evaluates the pairs in order, printing a heading and the sigma of each.
// A file that cannot be opened or holds no number is named on out, with the
// reason on err; then the evaluation stops there (the result is incomplete),
// or, with keepGoing, skips that pair and goes on.
EvaluationResult evaluatePairs(const std::string& dataDir, const NameList& lambdaList,
                               const NameList& gammaList, const std::vector<Pair>& pairList,
                               std::ostream& out, std::ostream& err, bool keepGoing = false);

}  // namespace smallworld
