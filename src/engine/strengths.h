// Weighted references that keep each node's strength (the sum of its
// edges' weights) near the network's, not only its degree: the weights
// dealt over a reference's edges after its swaps (Rubinov and Sporns 2011).
#pragma once

#include <atomic>
#include <vector>

#include "engine/graph.h"
#include "engine/random.h"

namespace smallworld::engine {

// Each node's strength in g.
std::vector<double> strengthsOf(const Graph& g);

// Deals the network's weights (sortedWeights, ascending) over reference's
// edges, one at a time: the edges left are ranked by their expected weight,
// the product of their ends' strengths still to be filled (strengths, the
// network's, less what was dealt), ties by their place in the edge list; a
// rank r is drawn uniformly and the r-th edge gets the r-th weight left.
// Strong pairs get strong weights, so strengths come out near the
// network's (the algorithm of the Brain Connectivity Toolbox's
// null_model_und_sign for positive weights, ranks made again after every
// weight). The edges are kept ranked, and only those at the two ends of the
// edge just weighed ranked again: O(sum of squared degrees x log m), not the
// m^2 / 2 keys of ranking every edge anew.
// stop, when set, ends the deal early (its weights are then not to be used).
void dealWeightsKeepingStrengths(Graph& reference, const std::vector<double>& strengths,
                                 const std::vector<double>& sortedWeights, RandomStream& random,
                                 const std::atomic<bool>* stop = nullptr);

// The mean over nodes of |s_ref - s| / s, s the network's strength (nodes
// of strength 0 left out): how near a reference keeps the strengths.
double strengthDeviation(const Graph& reference, const std::vector<double>& strengths);

}  // namespace smallworld::engine
