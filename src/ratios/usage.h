// The help and version texts of smallworld-ratios.
#pragma once

#include <ostream>

namespace smallworld::ratios {

void printRatiosUsage(std::ostream& out);
void printRatiosVersion(std::ostream& out);

}  // namespace smallworld::ratios
