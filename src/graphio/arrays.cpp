#include "graphio/arrays.h"

#include <algorithm>
#include <utility>

#include "engine/directed.h"
#include "graphio/matrixbuilder.h"

namespace smallworld::graphio {

ArrayRead graphOfMatrix(std::uint32_t n, const std::function<double(std::uint32_t, std::uint32_t)>& cell,
                        const EdgeRule& rule, bool weighted, std::uint32_t firstIndex) {
    ArrayRead out;
    // As the program reads a matrix: into candidates with their weights
    // where weights are measured, else the graph of the rule's one value.
    EdgeRule reading = rule;
    reading.candidatesOnly = weighted;
    MatrixBuilder builder = startMatrix(n, reading);
    builder.firstIndex = firstIndex;
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = 0; j < n; ++j) {
            const std::string problem = addCell(builder, i, j, cell(i, j));
            if (!problem.empty()) {
                out.problem = problem == "a NaN weight" ? "row " + std::to_string(i + firstIndex) + ", column " +
                                                              std::to_string(j + firstIndex) + ": a NaN weight"
                                                        : problem;
                return out;
            }
        }
    }
    GraphRead read;
    read.ok = true;
    finishMatrix(builder, read);
    if (const std::string problem = rule.kind == EdgeRule::Kind::Density ? densityProblem(rule, n, rule.value) : "";
        !read.ok || !problem.empty()) {
        out.problem = read.ok ? problem : read.reason;
        return out;
    }
    out.cutoffTies = read.cutoffTies;
    out.graph = weighted ? graphAtValue(read, reading, rule.value, out.cutoffTies) : std::move(read.graph);
    if (out.graph.weights.empty()) {
        out.graph.weights.assign(out.graph.edges.size(), 1.0);
    }
    return out;
}

ArrayRead graphOfEdges(std::uint32_t nodes, const std::vector<engine::Edge>& edges, const std::vector<double>& weights,
                       std::uint32_t firstIndex, bool directed) {
    ArrayRead out;
    if (directed && nodes > engine::kMostDirectedNodes) {
        out.problem = directedTooLarge(nodes);
        return out;
    }
    std::vector<std::pair<engine::Edge, double>> list;
    list.reserve(edges.size());
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const auto [u, v] = edges[k];
        const std::string named = "edge (" + std::to_string(std::uint64_t{u} + firstIndex) + ", " +
                                  std::to_string(std::uint64_t{v} + firstIndex) + ")";
        if (u >= nodes || v >= nodes) {
            out.problem = named + " names a node beyond the " + std::to_string(nodes) + " nodes (" +
                          std::to_string(firstIndex) + " to " + std::to_string(std::uint64_t{nodes} + firstIndex - 1) +
                          ")";
            return out;
        }
        if (u == v) {
            out.problem = named + " is a self-loop: the measures are for simple graphs";
            return out;
        }
        list.emplace_back(directed ? engine::Edge{u, v} : engine::Edge{std::min(u, v), std::max(u, v)},
                          weights.empty() ? 1.0 : weights[k]);
    }
    // As the program holds a graph: its edges in order, each once with its
    // first weight.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    list.erase(std::unique(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               list.end());
    std::vector<engine::Edge> kept(list.size());
    std::vector<double> keptWeights(list.size());
    for (std::size_t k = 0; k < list.size(); ++k) {
        kept[k] = list[k].first;
        keptWeights[k] = list[k].second;
    }
    out.graph = directed ? engine::makeDigraph(nodes, kept, keptWeights) : engine::makeGraph(nodes, kept);
    out.graph.weights = std::move(keptWeights);
    return out;
}

}  // namespace smallworld::graphio
