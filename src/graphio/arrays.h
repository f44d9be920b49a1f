// Graphs that front ends hand over as arrays rather than files: a square
// matrix of weights, read cell by cell as a matrix file is read, and a list
// of edges, read as an edge list is. Refusals count rows, columns and nodes
// from firstIndex (0 as numpy does, 1 as R and MATLAB do).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/graph.h"
#include "graphio/graphfile.h"

namespace smallworld::graphio {

struct ArrayRead {
    std::string problem;  // why the array is refused; "" when read
    engine::Graph graph;  // with a weight for each edge (1 where none is given)
    std::size_t cutoffTies = 0;
};

// The graph of an n x n matrix whose cell (i, j) is cell(i, j), by rule;
// with weighted, each edge keeps its ruled weight.
ArrayRead graphOfMatrix(std::uint32_t n, const std::function<double(std::uint32_t, std::uint32_t)>& cell,
                        const EdgeRule& rule, bool weighted, std::uint32_t firstIndex);

// The graph of edges between nodes 0 .. nodes - 1, each once with its first
// weight (weights empty: every weight 1); with directed, arcs (source,
// target). A self-loop or a node beyond the count is refused: the caller may
// have left them out already, and the graph must never hold one.
ArrayRead graphOfEdges(std::uint32_t nodes, const std::vector<engine::Edge>& edges, const std::vector<double>& weights,
                       std::uint32_t firstIndex, bool directed = false);

}  // namespace smallworld::graphio
