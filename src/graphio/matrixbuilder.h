// A graph built from its adjacency matrix cell by cell, in row order, as a
// text or .npy reader hands them over: the edges of the upper triangle as
// they come, the lower triangle checked against them, so that memory is the
// graph's edges and a few numbers a node, never the matrix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graph.h"
#include "graphio/graphfile.h"

namespace smallworld::graphio {

// A matrix's two triangles may weigh an edge differently by this many units
// in the last place of the larger weight; the upper triangle's is used.
constexpr double kSymmetryUlps = 4.0;

// Whether a rule's weights decide the edges or are measured (a threshold, a
// density, a sweep's or a weighted analysis's candidates): then the two
// triangles must weigh each edge alike; else only the edges must agree.
bool weightsDecide(const EdgeRule& rule);

// Whether value suits the rule's kind: a threshold any finite number, a
// density above 0 and at most 1; "" or what the value must be.
std::string ruleValueNeeds(EdgeRule::Kind kind, double value);

// A weight as the rule sees it, and whether it is an edge under the rule.
double ruledWeight(double weight, const EdgeRule& rule);
bool isEdgeWeight(double weight, const EdgeRule& rule);

struct MatrixBuilder {
    std::uint32_t nodes = 0;
    std::uint32_t firstIndex = 1;  // how refusals count rows and columns: from 1, or from 0 as numpy does
    EdgeRule rule;
    std::vector<engine::Edge> upper;    // the pattern's edges (i < j) in row order
    std::vector<double> upperWeight;    // their ruled weights, for a density
    std::vector<std::size_t> rowStart;  // row i's edges begin at upper[rowStart[i]]
    std::vector<std::size_t> cursor;    // row j's next edge that column i must show
    std::vector<engine::Edge> nearThreshold;  // non-edges (i < j) within the tolerance of a threshold, in row order
};

MatrixBuilder startMatrix(std::uint32_t nodes, const EdgeRule& rule);

// Row i, column j (every column of a row before the next row). A NaN is
// allowed on the diagonal, which is ignored. Returns "" or why the cell
// makes no graph.
std::string addCell(MatrixBuilder& builder, std::uint32_t i, std::uint32_t j, double weight);

// The graph, after the last cell, into read (or, with candidatesOnly, the
// candidates and their weights); its cutoffTies, for a density, the pairs
// that tied at its cutoff when some of them were kept and some not (else 0).
void finishMatrix(MatrixBuilder& builder, GraphRead& read);

// The edges a density asks of a graph of nodes: round(density * n(n-1)/2),
// half rounded up (of a directed graph's arcs, round(density * n(n-1))). A
// graph with fewer positive weights keeps them all and does not reach the
// density.
std::uint64_t edgesForDensity(std::uint32_t nodes, double density, bool directed = false);

// Why a directed graph of nodes is too large to hold: "a directed graph of
// 40000 nodes: at most 32768 ...".
std::string directedTooLarge(std::uint32_t nodes);

// The graph of a rule's edges and, where given, their weights: undirected,
// or directed by the rule (its arcs, and their weights, in order).
engine::Graph graphOfRule(std::uint32_t nodes, const std::vector<engine::Edge>& edges, const EdgeRule& rule,
                          std::vector<double> weights = {});

// Why a density keeps too few edges for its rule, or "": with a spanning
// tree, a density must keep at least the tree's n - 1 edges.
std::string densityProblem(const EdgeRule& rule, std::uint32_t nodes, double density);

// The indices of the candidates strongestEdges keeps, ascending.
std::vector<std::uint32_t> strongest(const std::vector<engine::Edge>& candidates, const std::vector<double>& weights,
                                     std::uint32_t nodes, const EdgeRule& rule, std::size_t& ties);

// The graph a value of a sweep (or a weighted analysis) keeps of read's
// candidates: every one, the weights above a threshold, or a density's
// strongest (ties as strongestEdges); its weights the candidates' ruled
// weights.
engine::Graph graphAtValue(const GraphRead& read, const EdgeRule& rule, double value, std::size_t& ties);

// The edges a density keeps of candidates in row order with their ruled
// weights: the strongest round(density * n(n-1)/2) positive ones (half
// rounded up), ties to the first in the rule's order; in row order.
std::vector<engine::Edge> strongestEdges(const std::vector<engine::Edge>& candidates,
                                         const std::vector<double>& weights, std::uint32_t nodes,
                                         const EdgeRule& rule, std::size_t& ties);

}  // namespace smallworld::graphio
