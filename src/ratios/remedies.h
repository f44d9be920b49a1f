// The program's words for what a refusal leaves to the front end: the
// option that would read a file otherwise, or analyse a refused network.
#pragma once

#include <string>

#include "engine/network.h"
#include "engine/rules.h"
#include "graphio/graphfile.h"

namespace smallworld::ratios {

// A graph file's refusal, with the option that would read it otherwise.
std::string readRefusal(const graphio::GraphRead& read);

// A network's refusal, with the option that would analyse it where one
// would (for a complete graph, by the edge rule that made it).
std::string networkRefusal(const engine::Prepared& prepared, const graphio::EdgeRule& rule);

// A weight the weighted measures cannot take, and the option about it.
std::string weightRefusal(const engine::WeightFault& fault);

}  // namespace smallworld::ratios
