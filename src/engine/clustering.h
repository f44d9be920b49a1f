// Clustering of a graph: the mean of the nodes' local clustering (a node of
// degree below 2 counts as 0), and the global transitivity.
#pragma once

#include "engine/graph.h"

namespace smallworld::engine {

enum class ClusteringKind { AverageLocal, Transitivity };

// Triangles by the popcount of the intersection of two neighbours' rows.
double clustering(const Graph& g, ClusteringKind kind);

}  // namespace smallworld::engine
