// Small graphs the engine's tests share.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graph.h"

// A ring lattice of n nodes, each joined to its k nearest on each side.
inline std::vector<smallworld::engine::Edge> ringLatticeEdges(std::uint32_t n, std::uint32_t k) {
    std::vector<smallworld::engine::Edge> edges;
    for (std::uint32_t u = 0; u < n; ++u) {
        for (std::uint32_t step = 1; step <= k; ++step) {
            edges.emplace_back(u, (u + step) % n);
        }
    }
    return edges;
}

inline smallworld::engine::Graph ringLattice(std::uint32_t n, std::uint32_t k) {
    return smallworld::engine::makeGraph(n, ringLatticeEdges(n, k));
}
