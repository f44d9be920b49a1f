#include "engine/paths.h"

#include <algorithm>


namespace smallworld::engine {
namespace {

// Each node's neighbours as sorted lists, as the sparse layout has them.
struct NeighbourLists {
    std::vector<std::size_t> offsets;
    std::vector<std::uint32_t> neighbours;
};

// Of a directed graph, each node's successors, or with predecessors its
// predecessors.
NeighbourLists listsOf(const Graph& g, bool predecessors = false) {
    NeighbourLists lists{std::vector<std::size_t>(static_cast<std::size_t>(g.nodes) + 1),
                         std::vector<std::uint32_t>((g.directed ? 1 : 2) * g.edges.size())};
    const std::vector<std::uint64_t>& rows = predecessors ? g.inRows : g.rows;
    std::size_t filled = 0;
    for (std::uint32_t u = 0; u < g.nodes; ++u) {
        const std::uint64_t* adjacent = rows.data() + static_cast<std::size_t>(u) * g.words;
        for (std::size_t w = 0; w < g.words; ++w) {
            for (std::uint64_t bits = adjacent[w]; bits != 0; bits &= bits - 1) {
                lists.neighbours[filled++] =
                    static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(lowestBit(bits)));
            }
        }
        lists.offsets[u + 1] = filled;
    }
    return lists;
}

// The sum of all distances, by a breadth-first search from kBatchWords * 64
// sources at once, a bit per source (128 measured best of 64 to 512). A level
// is, for each node, the union of its neighbours' frontiers less what it has:
// pulled by every node that some source of the batch has not yet reached, or,
// while the frontier's nodes have fewer neighbours in all than those nodes,
// pushed from the frontier. Memory grows with the nodes, not their square.
// On the 400-node benchmark graph 0.13 ms, against 0.25 ms for all sources at
// once over bit-set rows and 1.2 ms for a search per source; pushing the first
// levels took 5,000 nodes at 10 % from 159 to 89 ms and 100,000 nodes of mean
// degree 20 from 16 to 9 s (bench/ratios_kernels_bench.cpp).
constexpr std::size_t kBatchWords = 2;

// One thread's buffers for a batch's search: a node's cells of W words.
struct SearchSpace {
    std::vector<std::uint64_t> reached, frontier, next;
    std::vector<char> done;
    std::vector<std::uint32_t> frontierNodes;
};

// counts[d] gains the ordered pairs at distance d from the batch's sources,
// nodes first to first + 64 * kBatchWords; pairs in different components are
// never reached and counted nowhere. A level is pushed to each node's
// successors and pulled from its predecessors: the same lists for an
// undirected graph.
void countFromBatch(std::uint32_t first, std::uint32_t nodes, const NeighbourLists& successors,
                    const NeighbourLists& predecessors, SearchSpace& space, std::vector<std::uint64_t>& counts) {
    const std::size_t* offsets = successors.offsets.data();
    const std::uint32_t* neighbours = successors.neighbours.data();
    const std::size_t* inOffsets = predecessors.offsets.data();
    const std::uint32_t* inNeighbours = predecessors.neighbours.data();
    constexpr std::size_t W = kBatchWords;
    const std::size_t cells = static_cast<std::size_t>(nodes) * W;
    std::vector<std::uint64_t>& reached = space.reached;
    std::vector<std::uint64_t>& frontier = space.frontier;
    std::vector<std::uint64_t>& next = space.next;
    std::vector<char>& done = space.done;
    std::vector<std::uint32_t>& frontierNodes = space.frontierNodes;
    reached.assign(cells, 0);
    frontier.assign(cells, 0);
    next.resize(cells);
    done.assign(nodes, 0);
    const std::size_t sources = std::min<std::size_t>(64 * W, nodes - first);
    std::uint64_t all[W] = {};  // the bits of the batch's sources
    for (std::size_t s = 0; s < sources; ++s) {
        all[s / 64] |= std::uint64_t{1} << (s % 64);
    }
    for (std::size_t s = 0; s < sources; ++s) {
        const std::size_t cell = (first + s) * W + s / 64;
        reached[cell] = frontier[cell] = std::uint64_t{1} << (s % 64);
    }
    // The frontier's nodes and their degrees' sum, against the degrees of
    // the nodes not yet reached by every source: the cost of a level
    // pushed from the frontier and of one pulled by every such node.
    frontierNodes.assign(sources, 0);
    std::size_t frontierVolume = 0;
    for (std::size_t s = 0; s < sources; ++s) {
        frontierNodes[s] = static_cast<std::uint32_t>(first + s);
        frontierVolume += offsets[first + s + 1] - offsets[first + s];
    }
    std::size_t activeVolume = inOffsets[nodes];
    for (std::uint64_t distance = 1;; ++distance) {
        const bool push = frontierVolume < activeVolume;  // the cheaper way
        if (push) {
            std::fill(next.begin(), next.end(), 0);
            for (const std::uint32_t u : frontierNodes) {
                const std::uint64_t* in = frontier.data() + static_cast<std::size_t>(u) * W;
                for (std::size_t k = offsets[u]; k < offsets[u + 1]; ++k) {
                    std::uint64_t* out = next.data() + static_cast<std::size_t>(neighbours[k]) * W;
                    for (std::size_t w = 0; w < W; ++w) {
                        out[w] |= in[w];
                    }
                }
            }
        }
        std::uint64_t found = 0;
        frontierNodes.clear();
        frontierVolume = 0;
        for (std::uint32_t v = 0; v < nodes; ++v) {
            std::uint64_t* out = next.data() + static_cast<std::size_t>(v) * W;
            if (done[v] != 0) {
                std::fill(out, out + W, 0);
                continue;
            }
            if (!push) {
                std::fill(out, out + W, 0);
                for (std::size_t k = inOffsets[v]; k < inOffsets[v + 1]; ++k) {
                    const std::uint64_t* in = frontier.data() + static_cast<std::size_t>(inNeighbours[k]) * W;
                    for (std::size_t w = 0; w < W; ++w) {
                        out[w] |= in[w];
                    }
                }
            }
            std::uint64_t* have = reached.data() + static_cast<std::size_t>(v) * W;
            bool full = true;
            bool any = false;
            for (std::size_t w = 0; w < W; ++w) {
                out[w] &= ~have[w];
                have[w] |= out[w];
                found += static_cast<std::uint64_t>(bitCount(out[w]));
                full = full && have[w] == all[w];
                any = any || out[w] != 0;
            }
            if (any) {
                frontierNodes.push_back(v);
                frontierVolume += offsets[v + 1] - offsets[v];  // v's (out-)degree
            }
            if (full) {
                done[v] = 1;
                activeVolume -= inOffsets[v + 1] - inOffsets[v];
            }
        }
        if (found == 0) {
            break;
        }
        if (counts.size() <= distance) {
            counts.resize(distance + 1, 0);
        }
        counts[distance] += found;
        frontier.swap(next);
    }
}

// Every batch, spread over up to threads threads, each with its own buffers
// and counts; the counts are whole numbers, so their sum is the same
// whichever thread took which batch. Each thread holds 3 * 16 + 1 bytes a
// node (49 MB at 1,000,000 nodes).
void countDistances(std::uint32_t nodes, const NeighbourLists& successors, const NeighbourLists& predecessors,
                    const std::atomic<bool>* stop, Threads threads, std::vector<std::uint64_t>& counts) {
    const std::size_t batches = (static_cast<std::size_t>(nodes) + 64 * kBatchWords - 1) / (64 * kBatchWords);
    const std::size_t workers = std::max<std::size_t>(1, std::min<std::size_t>(threads.count, batches));
    std::vector<std::vector<std::uint64_t>> countsOf(workers);
    std::atomic<std::size_t> nextBatch{0};
    runParallel(
        workers, static_cast<unsigned>(workers),
        [&](std::size_t worker) {
            SearchSpace space;
            for (std::size_t b; (b = nextBatch++) < batches;) {
                if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
                    break;
                }
                countFromBatch(static_cast<std::uint32_t>(b * 64 * kBatchWords), nodes, successors, predecessors,
                               space, countsOf[worker]);
            }
        },
        [](std::size_t) {}, threads.onHelperStart);
    for (const std::vector<std::uint64_t>& part : countsOf) {
        if (counts.size() < part.size()) {
            counts.resize(part.size(), 0);
        }
        for (std::size_t d = 0; d < part.size(); ++d) {
            counts[d] += part[d];
        }
    }
}

// The lists renumbered in depth-first preorder, which on graphs of long
// paths keeps the nodes of a path, and so a batch's sources and each level,
// near each other in memory. Distances do not depend on the numbering.
// A reference of a ring of 20,000 nodes with 1 % chords: 8.4 s before, 4.6
// s after; random and small-world graphs of 50,000 nodes within noise
// (bench/ratios_kernels_bench.cpp).
NeighbourLists inSearchOrder(const Graph& g) {
    const std::uint32_t n = g.nodes;
    std::vector<std::uint32_t> order;
    order.reserve(n);
    std::vector<std::uint32_t> label(n, n);
    std::vector<std::pair<std::uint32_t, const std::uint32_t*>> stack;  // a node and its next neighbour
    for (std::uint32_t start = 0; start < n; ++start) {
        if (label[start] != n) {
            continue;
        }
        label[start] = static_cast<std::uint32_t>(order.size());
        order.push_back(start);
        stack.emplace_back(start, firstNeighbour(g, start));
        while (!stack.empty()) {
            auto& [u, next] = stack.back();
            if (next == endNeighbour(g, u)) {
                stack.pop_back();
                continue;
            }
            const std::uint32_t v = *next++;
            if (label[v] == n) {
                label[v] = static_cast<std::uint32_t>(order.size());
                order.push_back(v);
                stack.emplace_back(v, firstNeighbour(g, v));
            }
        }
    }
    NeighbourLists lists{std::vector<std::size_t>(static_cast<std::size_t>(n) + 1),
                         std::vector<std::uint32_t>(g.neighbours.size())};
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint32_t u = order[k];
        std::size_t filled = lists.offsets[k];
        for (const std::uint32_t* v = firstNeighbour(g, u); v != endNeighbour(g, u); ++v) {
            lists.neighbours[filled++] = label[*v];
        }
        lists.offsets[k + 1] = filled;
    }
    return lists;
}

}  // namespace

std::vector<std::uint64_t> distanceCounts(const Graph& g, const std::atomic<bool>* stop, Threads threads) {
    std::vector<std::uint64_t> counts(1, 0);
    const NeighbourLists lists = g.layout == Layout::Sparse ? inSearchOrder(g) : listsOf(g);
    if (g.directed) {
        countDistances(g.nodes, lists, listsOf(g, true), stop, threads, counts);
    } else {
        countDistances(g.nodes, lists, lists, stop, threads, counts);
    }
    return counts;
}

double meanPathLength(const Graph& g, const std::atomic<bool>* stop, Threads threads) {
    const std::vector<std::uint64_t> counts = distanceCounts(g, stop, threads);
    std::uint64_t total = 0;  // exact: the result is the same on every platform
    for (std::size_t d = 1; d < counts.size(); ++d) {
        total += counts[d] * d;
    }
    const double orderedPairs = static_cast<double>(g.nodes) * (static_cast<double>(g.nodes) - 1.0);
    return orderedPairs == 0 ? 0.0 : static_cast<double>(total) / orderedPairs;
}

}  // namespace smallworld::engine
