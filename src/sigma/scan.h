// Input-file scan: finds the lambda files and gamma files of the data
// directory by name, in one pass over its listing.
#pragma once

#include <ostream>
#include <string_view>

#include "common/dirreader.h"
#include "sigma/rundata.h"

namespace smallworld {

// "<net>_lambda.txt" with at least one byte of <net>; byte-exact, case-sensitive.
bool isLambdaFile(std::string_view name);
// "<net>_gamma.txt" with at least one byte of <net>; byte-exact, case-sensitive.
bool isGammaFile(std::string_view name);

// Reads directory to its end and closes it, collecting the names of each
// kind; then reports the counts. A listing that fails part-way reports
// nothing and gives the failure's errno in listError: the names so far are
// not the directory's.
ScanResult scanDataDir(dirreader::DirStream* directory, std::ostream& out, std::ostream& err);

}  // namespace smallworld
