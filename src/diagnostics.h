// The diagnostics on standard error: one line for every failure, naming what
// failed and why, each right after the standard-output line it explains.
#pragma once

#include <ostream>
#include <string_view>

namespace smallworld::diagnostics {

// "smallworld: can't open <path>: <reason>"
void cantOpen(std::ostream& err, std::string_view path, std::string_view reason);
// "smallworld: can't list <directory>: <reason>", a listing that failed part-way
void cantList(std::ostream& err, std::string_view directory, std::string_view reason);
// "smallworld: can't read a number from <path>: <reason>"
void cantReadNumber(std::ostream& err, std::string_view path, std::string_view reason);
// "smallworld: can't write <path>: <reason>"
void cantWrite(std::ostream& err, std::string_view path, std::string_view reason);
// "smallworld: can't remove <path>: <reason>", a temporary left behind
void cantRemove(std::ostream& err, std::string_view path, std::string_view reason);
// "smallworld: no data directory given (see smallworld --help)"
void noDataDirectory(std::ostream& err);

}  // namespace smallworld::diagnostics
