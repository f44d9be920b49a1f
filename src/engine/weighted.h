// Weighted measures of a graph whose edges carry weights (Graph::weights,
// one for each of Graph::edges, all positive).
// - Onnela's clustering: node i's is the sum over its pairs of adjacent
//   neighbours j, h of (w_ij w_ih w_jh)^(1/3), the weights divided by the
//   largest, over k_i (k_i - 1) / 2; a node of degree below 2 counts 0; C_w
//   is their mean (the Brain Connectivity Toolbox's clustering_coef_wu,
//   networkx's clustering(G, weight=...)).
// - The path length: the mean over ordered pairs of distinct nodes of the
//   shortest path's length, an edge's length 1 / w (inverse) or -log w
//   (neglog, for weights in (0, 1]).
#pragma once

#include <atomic>

#include "engine/graph.h"
#include "engine/parallel.h"

namespace smallworld::engine {

enum class LengthKind { Inverse, NegLog };

double weightedClustering(const Graph& g);

// The cube root and the logarithm of a weight in (0, 1] from +, -, *, / and
// exact scalings alone, which IEEE arithmetic rounds alike everywhere: the
// libraries' cbrt and log differ in the last bit between Linux and Windows
// (C_w of the example connectomes did), and results must be the same bytes.
// Each is within a few units in the last place of the true value.
double portableCbrt(double x);
double portableLog(double x);

// A shortest-path search from every node (by rounds, or with a heap where
// rounds settle little); stop and threads as meanPathLength's.
double weightedPathLength(const Graph& g, LengthKind length, const std::atomic<bool>* stop = nullptr,
                          Threads threads = {});

}  // namespace smallworld::engine
