/*
 * Builds directed graphs and computes their strong components, clustering and weighted path
 * length. makeDigraph stores each graph twice over, as an arc list and as bit rows of successors
 * and predecessors. The component search and the unweighted clustering work on the bit rows. The
 * weighted measures first have weightedLists turn the arcs into sorted neighbour lists, and the
 * weighted clustering still takes its count of two-way neighbours from the bit rows, so arcs and
 * rows must describe the same graph.
 */
#include "engine/directed.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <utility>

#include "engine/parallel.h"

namespace smallworld::engine {
namespace {

// Stands for "no node" and "no label yet". Node numbers lie below a 32-bit count, so the highest
// 32-bit value is never one of them.
constexpr std::uint32_t kNone = ~std::uint32_t{0};

// The nodes of a bit-set row, in order.
template <typename Visit>
void forEachBit(const std::uint64_t* bits, std::size_t words, const Visit& visit) {
    for (std::size_t w = 0; w < words; ++w) {
        // Clearing the lowest set bit each time costs one step per neighbour, not one per possible
        // node. Bits 1 and 3 of word 1 give nodes 65 and 67.
        for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
            visit(static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(lowestBit(word))));
        }
    }
}

}  // namespace

// weights is either empty or holds one weight for each arc, at the same index. The arcs are sorted
// through an index array so that each weight follows its arc: arcs (2,0), (0,1) with weights 5, 7
// become (0,1), (2,0) with 7, 5.
Graph makeDigraph(std::uint32_t nodes, const std::vector<Edge>& arcs, const std::vector<double>& weights) {
    Graph g;
    g.nodes = nodes;
    g.directed = true;
    g.layout = Layout::BitSets;
    // In (source, target) order however they were read: the same graph, read
    // from its rows or its columns, is the same graph to its random streams.
    std::vector<std::size_t> order(arcs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return arcs[a] < arcs[b]; });
    for (const std::size_t k : order) {
        g.edges.push_back(arcs[k]);
        if (!weights.empty()) {
            g.weights.push_back(weights[k]);
        }
    }
    // Rounded up to whole 64-bit words: 64 nodes take one word a row, 65 take two.
    g.words = (nodes + 63) / 64;
    g.rows.assign(static_cast<std::size_t>(nodes) * g.words, 0);
    g.inRows.assign(g.rows.size(), 0);
    for (const auto& [u, v] : arcs) {
        flipArc(g, u, v);
    }
    return g;
}

// A strong component is a set of nodes that can all reach each other along arcs. With arcs 0 to 1,
// 1 to 0 and 1 to 2 the first search finishes 2, 1, 0; going back from 0 along predecessors finds
// 0 and 1, then 2 stands alone, which gives sizes 2 and 1.
Components strongComponents(const Graph& g) {
    // Kosaraju: the nodes in the order their searches along successors
    // finish, then searches along predecessors in the reverse of that order.
    const std::uint32_t n = g.nodes;
    std::vector<std::uint32_t> finished;
    finished.reserve(n);
    std::vector<char> seen(n, 0);
    // An explicit stack, because a search can go as deep as there are nodes, which recursion might
    // not survive on a large graph.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stack;  // a node and the next candidate successor
    for (std::uint32_t start = 0; start < n; ++start) {
        if (seen[start] != 0) {
            continue;
        }
        seen[start] = 1;
        stack.emplace_back(start, 0);
        while (!stack.empty()) {
            auto& [u, from] = stack.back();
            std::uint32_t next = kNone;
            const std::uint64_t* out = row(g, u);
            // Resumes at the first candidate not yet tried and then jumps to the start of the next
            // word: from 70, (70 | 63) + 1 is 128. The mask below hides the bits under the resume
            // point, so each row is passed over once in the whole search.
            for (std::uint32_t v = from; v < n; v = (v | 63) + 1) {
                std::uint64_t word = out[v / 64] & (~std::uint64_t{0} << (v % 64));
                while (word != 0) {
                    const auto w = static_cast<std::uint32_t>((v / 64) * 64 + static_cast<std::uint32_t>(lowestBit(word)));
                    word &= word - 1;
                    if (seen[w] == 0) {
                        next = w;
                        break;
                    }
                }
                if (next != kNone) {
                    break;
                }
            }
            if (next == kNone) {
                // u is a reference into the stack's top entry, so it must be read before the pop.
                finished.push_back(u);
                stack.pop_back();
                continue;
            }
            // Must come before the emplace_back: from refers into the stack, and growing the stack
            // may move its entries.
            from = next + 1;
            // Marked when pushed, not when finished, so no node is on the stack twice.
            seen[next] = 1;
            stack.emplace_back(next, 0);
        }
    }
    std::vector<std::uint32_t> label(n, kNone);
    std::uint32_t labels = 0;
    std::vector<std::uint32_t> queue;
    for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
        if (label[*it] != kNone) {
            continue;
        }
        label[*it] = labels;
        queue.assign(1, *it);
        // The queue grows while it is walked, hence the index in place of iterators.
        for (std::size_t head = 0; head < queue.size(); ++head) {
            forEachBit(inRow(g, queue[head]), g.words, [&](std::uint32_t p) {
                if (label[p] == kNone) {
                    label[p] = labels;
                    queue.push_back(p);
                }
            });
        }
        ++labels;
    }
    // Renumbered in the order of their lowest node.
    Components found{std::vector<std::uint32_t>(n), {}};
    std::vector<std::uint32_t> renamed(labels, kNone);
    // Labels so far follow the finishing order: with the single arc 1 to 0, node 1 is labelled
    // first. Walking the nodes upwards gives node 0's component number 0 and counts the sizes on
    // the way.
    for (std::uint32_t u = 0; u < n; ++u) {
        if (renamed[label[u]] == kNone) {
            renamed[label[u]] = static_cast<std::uint32_t>(found.sizes.size());
            found.sizes.push_back(0);
        }
        found.of[u] = renamed[label[u]];
        ++found.sizes[found.of[u]];
    }
    return found;
}

// Fagiolo's coefficient, averaged over all nodes; those without triangles count as 0. In the cycle
// 0 to 1 to 2 to 0 each node has total 2, no two-way neighbour and one triangle met twice, so 2 /
// (2 x 2) = 0.5. With all six arcs among three nodes it is 16 / (2 x 8) = 1.
double directedClustering(const Graph& g) {
    double sum = 0.0;
    for (std::uint32_t i = 0; i < g.nodes; ++i) {
        const std::uint64_t* outI = row(g, i);
        const std::uint64_t* inI = inRow(g, i);
        std::uint64_t total = 0;
        std::uint64_t reciprocal = 0;
        for (std::size_t k = 0; k < g.words; ++k) {
            total += static_cast<std::uint64_t>(bitCount(outI[k]) + bitCount(inI[k]));
            reciprocal += static_cast<std::uint64_t>(bitCount(outI[k] & inI[k]));
        }
        // Twice t_i: over j as a successor and again as a predecessor, the
        // paths through h by each pair of directions.
        std::uint64_t twiceTriangles = 0;
        const auto through = [&](std::uint32_t j) {
            const std::uint64_t* outJ = row(g, j);
            const std::uint64_t* inJ = inRow(g, j);
            for (std::size_t k = 0; k < g.words; ++k) {
                twiceTriangles += static_cast<std::uint64_t>(bitCount(outI[k] & outJ[k]) + bitCount(outI[k] & inJ[k]) +
                                                             bitCount(inI[k] & outJ[k]) + bitCount(inI[k] & inJ[k]));
            }
        };
        forEachBit(outI, g.words, through);
        forEachBit(inI, g.words, through);
        // A two-way neighbour counts twice in total, and pairing its two arcs with each other
        // closes no triangle, so those pairs are taken off.
        const std::uint64_t pairs = total * (total > 0 ? total - 1 : 0) - 2 * reciprocal;
        // Also guards the division: a node whose only neighbour is joined both ways has 2 x 1 - 2
        // = 0 pairs, and no triangles.
        if (twiceTriangles != 0) {
            sum += static_cast<double>(twiceTriangles) / (2.0 * static_cast<double>(pairs));
        }
    }
    return g.nodes == 0 ? 0.0 : sum / g.nodes;
}

namespace {

// Each node's successors, or predecessors, sorted, with their arcs' weights.
struct WeightedLists {
    // Node u's entries lie from offsets[u] up to, not including, offsets[u + 1]; the extra last
    // offset closes the last node's list.
    std::vector<std::size_t> offsets;
    std::vector<std::uint32_t> nodes;
    std::vector<double> weights;
};

// A counting sort of the arcs by source or target, which needs one weight for each arc. Arcs
// (0,1), (0,2), (2,1) on three nodes give successor offsets 0, 2, 2, 3 and nodes 1, 2, 1; node 1's
// list is empty.
WeightedLists weightedLists(const Graph& g, bool predecessors) {
    WeightedLists lists{std::vector<std::size_t>(static_cast<std::size_t>(g.nodes) + 1, 0),
                        std::vector<std::uint32_t>(g.edges.size()), std::vector<double>(g.edges.size())};
    for (const auto& [u, v] : g.edges) {
        ++lists.offsets[(predecessors ? v : u) + 1];
    }
    for (std::uint32_t u = 0; u < g.nodes; ++u) {
        lists.offsets[u + 1] += lists.offsets[u];
    }
    // Write positions are a copy, since offsets itself must keep each list's start.
    std::vector<std::size_t> next(lists.offsets.begin(), lists.offsets.end() - 1);
    for (std::size_t k = 0; k < g.edges.size(); ++k) {
        const auto [u, v] = g.edges[k];
        const std::size_t at = next[predecessors ? v : u]++;
        lists.nodes[at] = predecessors ? u : v;
        lists.weights[at] = g.weights[k];
    }
    // A network's arcs come in (source, target) order, a reference's in the
    // order its swaps left them: each list sorted by node, its weights with it.
    std::vector<std::pair<std::uint32_t, double>> list;
    for (std::uint32_t u = 0; u < g.nodes; ++u) {
        const auto begin = lists.nodes.begin() + static_cast<std::ptrdiff_t>(lists.offsets[u]);
        const auto end = lists.nodes.begin() + static_cast<std::ptrdiff_t>(lists.offsets[u + 1]);
        if (std::is_sorted(begin, end)) {
            continue;
        }
        list.clear();
        for (std::size_t at = lists.offsets[u]; at < lists.offsets[u + 1]; ++at) {
            list.emplace_back(lists.nodes[at], lists.weights[at]);
        }
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t k = 0; k < list.size(); ++k) {
            lists.nodes[lists.offsets[u] + k] = list[k].first;
            lists.weights[lists.offsets[u] + k] = list[k].second;
        }
    }
    return lists;
}

}  // namespace

// Counts the same four direction pairs as directedClustering, but each triangle adds the cube root
// of the product of its three weights, each divided by the largest. With equal weights each term
// is the cube root of 1, which brings back the unweighted value.
double directedWeightedClustering(const Graph& g) {
    const WeightedLists succ = weightedLists(g, false);
    const WeightedLists pred = weightedLists(g, true);
    const double largest = g.weights.empty() ? 1.0 : *std::max_element(g.weights.begin(), g.weights.end());
    // sum over k in a's list and b's list of cbrt(w * wa(k) * wb(k)).
    const auto common = [&](const WeightedLists& a, std::uint32_t i, const WeightedLists& b, std::uint32_t j,
                            double w) {
        double sum = 0.0;
        std::size_t p = a.offsets[i];
        std::size_t q = b.offsets[j];
        // A merge of two lists sorted by node, which is why weightedLists sorts them: 1, 4, 7
        // against 4, 7, 9 meets at 4 and 7. An unsorted list would lose matches.
        while (p < a.offsets[i + 1] && q < b.offsets[j + 1]) {
            if (a.nodes[p] < b.nodes[q]) {
                ++p;
            } else if (b.nodes[q] < a.nodes[p]) {
                ++q;
            } else {
                sum += portableCbrt(w * (a.weights[p] / largest) * (b.weights[q] / largest));
                ++p;
                ++q;
            }
        }
        return sum;
    };
    double mean = 0.0;
    for (std::uint32_t i = 0; i < g.nodes; ++i) {
        double triangles = 0.0;
        for (const WeightedLists* first : {&pred, &succ}) {  // j a predecessor of i, then a successor
            for (std::size_t p = first->offsets[i]; p < first->offsets[i + 1]; ++p) {
                const std::uint32_t j = first->nodes[p];
                const double w = first->weights[p] / largest;
                triangles += common(pred, i, pred, j, w) + common(pred, i, succ, j, w) +
                             common(succ, i, pred, j, w) + common(succ, i, succ, j, w);
            }
        }
        const std::uint64_t total = (pred.offsets[i + 1] - pred.offsets[i]) + (succ.offsets[i + 1] - succ.offsets[i]);
        std::uint64_t reciprocal = 0;
        for (std::size_t k = 0; k < g.words; ++k) {
            reciprocal += static_cast<std::uint64_t>(bitCount(row(g, i)[k] & inRow(g, i)[k]));
        }
        if (triangles != 0.0) {
            // Worked out only where there are triangles, so total is at least 2 here and total - 1
            // cannot wrap.
            mean += triangles / (2.0 * static_cast<double>(total * (total - 1) - 2 * reciprocal));
        }
    }
    return g.nodes == 0 ? 0.0 : mean / g.nodes;
}

// Runs Dijkstra's search from each source and averages the distances over ordered pairs. A node is
// settled the first time it is popped, which is right only if no length is negative: Inverse needs
// weights above 0, the logarithm weights above 0 and at most 1.
double directedWeightedPathLength(const Graph& g, LengthKind length, const std::atomic<bool>* stop,
                                  Threads threads) {
    const WeightedLists succ = weightedLists(g, false);
    std::vector<double> arcLength(succ.weights.size());
    for (std::size_t k = 0; k < arcLength.size(); ++k) {
        // A stronger arc is shorter: weight 0.5 has length 2 by Inverse and about 0.693 by the
        // logarithm. The index is that of succ, not of g.edges.
        arcLength[k] = length == LengthKind::Inverse ? 1.0 / succ.weights[k] : -portableLog(succ.weights[k]);
    }
    const double unreached = std::numeric_limits<double>::infinity();
    // A thread's distances, settled marks and heap.
    using Entry = std::pair<double, std::uint32_t>;
    struct Space {
        std::vector<double> distance;
        std::vector<char> settled;
        std::vector<Entry> heap;
    };
    const double total = sumOverSources(
        g.nodes, threads, stop, [&] { return Space{std::vector<double>(g.nodes), std::vector<char>(g.nodes), {}}; },
        [&](std::uint32_t source, Space& space) {
            std::vector<double>& distance = space.distance;
            std::vector<char>& settled = space.settled;
            std::vector<Entry>& heap = space.heap;
            // The space is used again for further sources, so the last one's distances and marks
            // must be cleared.
            std::fill(distance.begin(), distance.end(), unreached);
            std::fill(settled.begin(), settled.end(), 0);
            distance[source] = 0.0;
            heap.assign(1, Entry{0.0, source});
            while (!heap.empty()) {
                std::pop_heap(heap.begin(), heap.end(), std::greater<>());
                const auto [d, u] = heap.back();
                heap.pop_back();
                // A shorter way adds a new entry and leaves the old one in the heap. A node
                // reached at 5 and then at 3 is settled at 3, and its entry at 5 is dropped here.
                if (settled[u] != 0) {
                    continue;
                }
                settled[u] = 1;
                for (std::size_t k = succ.offsets[u]; k < succ.offsets[u + 1]; ++k) {
                    const std::uint32_t v = succ.nodes[k];
                    const double through = d + arcLength[k];
                    if (through < distance[v]) {
                        distance[v] = through;
                        heap.emplace_back(through, v);
                        std::push_heap(heap.begin(), heap.end(), std::greater<>());
                    }
                }
            }
            // Added in node order, not in the order of settling. One unreachable node makes the
            // sum infinite, and so the mean.
            double sum = 0.0;
            for (std::uint32_t v = 0; v < g.nodes; ++v) {
                sum += v == source ? 0.0 : distance[v];
            }
            return sum;
        });
    // Made double before the product, which could overflow 32 bits. With 0 or 1 node there are no
    // pairs, and the result is 0.
    const double pairs = static_cast<double>(g.nodes) * (static_cast<double>(g.nodes) - 1.0);
    return pairs == 0 ? 0.0 : total / pairs;
}

}  // namespace smallworld::engine
