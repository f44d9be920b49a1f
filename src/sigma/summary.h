// Summary table and result files: lists every pair's sigma under its result
// stem, then writes one <result stem>_smallWorld.txt per pair.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "sigma/rundata.h"

namespace smallworld {

// The lambda file's name up to its last underscore: a_lambda_b_lambda.txt
// gives a_lambda_b.
std::string_view resultStem(std::string_view lambdaName);

// Prints the table and its closing line, and returns the result stems.
StemList printSummary(const NameList& lambdaList, const std::vector<Pair>& pairList,
                      const std::vector<double>& sigmaList, std::ostream& out);

// Why a result is not written where an earlier network's result name
// differs from its own only in letter case and the file system makes the two
// one file.
inline constexpr const char* kSameNameButForCase =
    "another network's result file has this name but for letter case";

// Writes each pair's result file whole, or leaves the old one untouched and
// names it on err. Returns true when every file was written; writtenList,
// when given, gets whether each one was.
bool writeResultFiles(const std::string& dataDir, const StemList& resultStems,
                      const std::vector<double>& sigmaList, std::ostream& err,
                      std::vector<bool>* writtenList = nullptr);

}  // namespace smallworld
