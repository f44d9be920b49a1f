// The diagnostics on standard error: one line for every failure, naming what
// failed and why, each right after the standard-output line it explains.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace smallworld::diagnostics {

// The program that the lines name ("smallworld" unless set at its start).
void setProgram(const char* name);
const char* program();

// A name as the lines show it: as it is, or, where it holds a line end that
// would split the line, in double quotes with \n, \r, \" and \\ escaped.
std::string shown(std::string_view name);

// "<program>: <what> <subject>: <reason>"
void report(std::ostream& err, std::string_view what, std::string_view subject, std::string_view reason);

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
// "smallworld: stopped at <path>; no result file was written (--keep-going
// evaluates the other pairs)"
void stoppedAt(std::ostream& err, std::string_view path);
// "smallworld: <n> of <m> pairs in <directory> could not be evaluated"
void pairsNotEvaluated(std::ostream& err, std::size_t failed, std::size_t pairs,
                       std::string_view directory);
// "smallworld: unknown option '<arg>'" and the hint to --help
void unknownOption(std::ostream& err, std::string_view argument);
// "smallworld: option '<option>' needs a file name" and the hint to --help
void missingFileName(std::ostream& err, std::string_view option);
// "smallworld: option '<option>' needs a file name, not the directory
// <path>" and the hint to --help
void directoryForFile(std::ostream& err, std::string_view option, std::string_view path);

}  // namespace smallworld::diagnostics
