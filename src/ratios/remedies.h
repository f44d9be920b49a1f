// The program's words for what a refusal leaves to the front end: the
// option that would read a file otherwise, or analyse a refused network.
#pragma once

#include <string>

#include "engine/network.h"
#include "engine/rules.h"
#include "graphio/analysis.h"
#include "graphio/graphfile.h"

namespace smallworld::ratios {

// A graph file's refusal, with the option that would read it otherwise.
std::string readRefusal(const graphio::GraphRead& read);

// The program's words for a refused network's remedy and a weight.
const graphio::RefusalWords& refusalWords();

}  // namespace smallworld::ratios
