// Outputs of a run that would replace its inputs or each other, found
// before anything is computed.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "ratios/graphfiles.h"
#include "ratios/study.h"

namespace smallworld::ratios {

// A lambda, gamma or table file that would replace a graph file of the run:
// named on err; true when there is none.
bool outputsSpareTheGraphs(const std::vector<GraphJob>& jobs, const StudySettings& study, std::ostream& err);

// The data directories given, each once: a directory named twice (data and
// ./data, or a link to it) is said on err and studied once.
std::vector<std::string> distinctDirectories(const std::vector<std::string>& given, std::ostream& err);

// Every place the run will write (the table's and the AUC table's
// directories, each directory of ratio files) proven writable by making and
// removing a temporary there, before hours of references; false after
// naming the first that is not.
bool outputPlacesWritable(const std::vector<GraphJob>& jobs, const StudySettings& study, std::ostream& err);

}  // namespace smallworld::ratios
