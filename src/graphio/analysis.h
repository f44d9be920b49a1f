// The one analysis of one network, below every front end: a graph as a
// front end holds it (a matrix's cells or a list of edges) and the settings
// in; the graph the edge rule makes, its weights checked where they are
// measured, whether it reaches its density, and the network prepared for its
// references (or refused, with the front end's words for the remedy) out.
// The program reads files into the same step (prepareGraph).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/graph.h"
#include "engine/network.h"
#include "graphio/arrays.h"
#include "graphio/refusals.h"
#include "graphio/settings.h"

namespace smallworld::graphio {

// A graph in memory: an n x n matrix of weights (cell set), or edges
// between nodes 0 .. nodes - 1 with a weight each (or none: every weight 1),
// arcs (source, target) where the settings say directed.
struct GraphInput {
    std::uint32_t nodes = 0;
    std::function<double(std::uint32_t, std::uint32_t)> cell;
    std::vector<engine::Edge> edges;
    std::vector<double> weights;
    std::uint32_t firstIndex = 0;  // how refusals count rows, columns and nodes: 0 as numpy, 1 as R and MATLAB
};

// Fills input's edges (and weights, from a third column) from a table of
// rows x columns (2 or 3) whose cell(row, column) counts nodes from first
// (1 as R and MATLAB count); input.nodes becomes at least the highest node.
// "" or why a row is no edge.
std::string readCountedEdges(std::size_t rows, std::size_t columns,
                             const std::function<double(std::size_t, std::size_t)>& cell, std::uint32_t first,
                             GraphInput& input);

// The graph of an input by the settings' edge rule, as the program reads a
// matrix file or an edge-list file: a matrix cell by cell in row order; a
// list's edges each once with its first weight, those the rule keeps.
ArrayRead graphOfInput(const GraphInput& input, const AnalysisSettings& settings);

// The graph of listed edges (sorted, each once, with their weights) by rule:
// the weights the rule keeps, ruled (|w| with absolute), a density's
// strongest.
ArrayRead graphOfListedEdges(std::uint32_t nodes, const std::vector<std::pair<engine::Edge, double>>& listed,
                             const EdgeRule& rule);

// A network ready for its references, or why it has none.
struct PreparedNetwork {
    bool ok = false;
    std::string refusal;         // with the front end's remedy
    engine::Prepared prepared;   // the graph analysed (its largest component, where asked)
    std::uint32_t nodes = 0;     // of the network as given
    std::size_t edges = 0;       // of the graph the rule made
    bool densityReached = true;  // a density's edges all found among its positive weights
    std::uint64_t densityAsked = 0;
};

// How a front end spells a refusal's remedy and a weight.
struct RefusalWords {
    RemedyWords remedies;
    std::function<std::string(double)> weight;
};

// graph as read at the rule's value: its weights checked where they are
// measured (dropped where not), its density's edges counted, and prepared.
PreparedNetwork prepareGraph(engine::Graph graph, const AnalysisSettings& settings, double value,
                             const RefusalWords& words);

}  // namespace smallworld::graphio
