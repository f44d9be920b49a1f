#include "engine/rewire.h"

#include <algorithm>
#include <numeric>

#include "engine/directed.h"

namespace smallworld::engine {
namespace {

// Search state kept across the trials of one reference.
struct Search {
    // Bit sets.
    std::vector<std::uint64_t> reached;
    std::vector<std::uint64_t> frontier;
    std::vector<std::uint64_t> next;
    // Sparse: a node is marked by the side that reached it, marks of earlier
    // searches being below firstMark. Two bytes a node, cleared every 32,767
    // searches: 14 % faster swaps than four bytes at 100,000 nodes (the marks
    // stay in a nearer cache).
    std::vector<std::uint16_t> mark;
    std::uint16_t firstMark = 0;
    std::vector<std::uint32_t> levels[2];
    std::vector<std::uint32_t> nextLevel;
};

Search makeSearch(const Graph& g) {
    Search search;
    if (g.layout == Layout::Sparse) {
        search.mark.assign(g.nodes, 0);
    } else {
        search.reached.assign(g.words, 0);
        search.frontier.assign(g.words, 0);
        search.next.assign(g.words, 0);
    }
    return search;
}

// Whether two rows share a bit, tested once every eight words: a test at
// each word mispredicted where the rows first met (a 400-node reference
// 2.7 ms instead of 3.5, bench/ratios_kernels_bench.cpp).
bool rowsMeet(const std::uint64_t* x, const std::uint64_t* y, std::size_t words) {
    std::size_t k = 0;
    for (; k + 8 <= words; k += 8) {
        std::uint64_t shared = 0;
        for (std::size_t j = k; j < k + 8; ++j) {
            shared |= x[j] & y[j];
        }
        if (shared != 0) {
            return true;
        }
    }
    std::uint64_t shared = 0;
    for (; k < words; ++k) {
        shared |= x[k] & y[k];
    }
    return shared != 0;
}

// Level by level from a, a level being the neighbours of the last one not
// reached before; b is reached when one of its neighbours is in the last
// level, which one pass over b's row tells before that level is expanded
// (of a directed graph: the successors, and b's predecessors).
// So a common neighbour costs one pass over two rows, and a b at distance
// three is found without expanding the second level, which on a sparse graph
// holds most nodes (bench/ratios_bench.py: 2,000 nodes at 2 % density,
// 1,830 ms a reference when b was looked for among the expanded levels).
bool reachesInBitSets(const Graph& g, std::uint32_t a, std::uint32_t b, Search& search) {
    const std::uint64_t* rowA = row(g, a);
    const std::uint64_t* rowB = g.directed ? inRow(g, b) : row(g, b);  // whence b is reached
    if ((rowA[b / 64] >> (b % 64) & 1U) != 0) {
        return true;  // b is a's neighbour (never so after a swap, which took the edge a-b away)
    }
    if (rowsMeet(rowA, rowB, g.words)) {
        return true;  // the usual case on a dense graph, and one pass over two rows
    }
    // A path a-x-y-b: a pass over b's row for each x next to a, until one
    // meets it, where the search's first level ORed every such row; one of
    // the first few x usually does (1,000 nodes at 2 %: 7.5 ms a reference's
    // swaps instead of 25; 200 nodes at 10 %: 0.57 instead of 0.76).
    for (std::size_t w = 0; w < g.words; ++w) {
        for (std::uint64_t bits = rowA[w]; bits != 0; bits &= bits - 1) {
            const auto x = static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(lowestBit(bits)));
            if (rowsMeet(row(g, x), rowB, g.words)) {
                return true;
            }
        }
    }
    std::copy(rowA, rowA + g.words, search.frontier.begin());
    std::copy(rowA, rowA + g.words, search.reached.begin());
    search.reached[a / 64] |= std::uint64_t{1} << (a % 64);
    for (;;) {
        std::fill(search.next.begin(), search.next.end(), 0);
        for (std::size_t w = 0; w < g.words; ++w) {
            for (std::uint64_t bits = search.frontier[w]; bits != 0; bits &= bits - 1) {
                const std::uint64_t* neighbours =
                    row(g, static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(lowestBit(bits))));
                for (std::size_t k = 0; k < g.words; ++k) {
                    search.next[k] |= neighbours[k];
                }
            }
        }
        bool found = false;
        for (std::size_t k = 0; k < g.words; ++k) {
            search.next[k] &= ~search.reached[k];
            search.reached[k] |= search.next[k];
            found = found || search.next[k] != 0;
        }
        if (!found) {
            return false;
        }
        search.frontier.swap(search.next);
        if (rowsMeet(rowB, search.frontier.data(), g.words)) {
            return true;
        }
    }
}

// From a and from b at once, a level at a time on the side whose last level
// is the smaller, until the two meet or one side runs out. When a swap cuts
// the graph, the smaller part is the one exhausted, and when it does not,
// the searches meet after about the square root of the nodes the search
// from a alone would visit.
bool reachesInSparse(const Graph& g, std::uint32_t a, std::uint32_t b, Search& search) {
    // A common neighbour first, by a merge of the two sorted lists that ends
    // at the first one: on a dense graph there are many, found after a few
    // steps.
    for (const std::uint32_t *x = firstNeighbour(g, a), *y = firstNeighbour(g, b);
         x != endNeighbour(g, a) && y != endNeighbour(g, b);) {
        if (*x == *y) {
            return true;
        }
        if (*x < *y) {
            ++x;
        } else {
            ++y;
        }
    }
    if (search.firstMark > 65533) {
        std::fill(search.mark.begin(), search.mark.end(), 0);
        search.firstMark = 0;
    }
    const std::uint16_t sideMark[2] = {static_cast<std::uint16_t>(search.firstMark + 1),
                                       static_cast<std::uint16_t>(search.firstMark + 2)};
    search.firstMark = static_cast<std::uint16_t>(search.firstMark + 2);
    search.mark[a] = sideMark[0];
    search.mark[b] = sideMark[1];
    search.levels[0].assign(1, a);
    search.levels[1].assign(1, b);
    for (;;) {
        const int side = search.levels[0].size() <= search.levels[1].size() ? 0 : 1;
        const std::uint16_t own = sideMark[side];
        const std::uint16_t other = sideMark[1 - side];
        search.nextLevel.clear();
        for (const std::uint32_t u : search.levels[side]) {
            for (const std::uint32_t* v = firstNeighbour(g, u); v != endNeighbour(g, u); ++v) {
                const std::uint16_t seen = search.mark[*v];
                if (seen == other) {
                    return true;
                }
                if (seen != own) {
                    search.mark[*v] = own;
                    search.nextLevel.push_back(*v);
                }
            }
        }
        if (search.nextLevel.empty()) {
            return false;
        }
        search.levels[side].swap(search.nextLevel);
    }
}

bool reachesWith(const Graph& g, std::uint32_t a, std::uint32_t b, Search& search) {
    return g.layout == Layout::Sparse ? reachesInSparse(g, a, b, search) : reachesInBitSets(g, a, b, search);
}

// A spanning tree of the graph being swapped, for the sparse layout, where
// the search after a swap is the cost of a reference (at 100,000 nodes of
// mean degree 20, a search meets after about 800 nodes). A swap that
// removes no tree edge leaves the tree, so the graph connected, with no
// search: about 1 - 4 / (mean degree) of swaps. One that removes a tree edge
// cuts the tree into parts (two or three), which the new edges, or else an
// edge found by a search of the parts without the root, join again; the
// tree is then mended by hanging each such part from its joining edge.
// Whether the graph stays connected is decided exactly either way, so the
// references are those of the search alone, bit for bit.
constexpr std::uint32_t kNoNode = UINT32_MAX;

struct SpanningTree {
    bool built = false;
    std::vector<std::uint32_t> parent;  // the root is its own parent
    std::uint32_t root = 0;
    std::uint32_t depthLimit = 0;  // a longer walk up makes the tree again
    std::vector<std::uint32_t> queue;
    std::vector<std::uint32_t> seen;  // the parts' search: a node is seen when it holds the search's number
    std::uint32_t searchNumber = 0;
};

// A tree deeper than this is not used: its walks up would cost more than
// the searches they spare (rings, grids and lattices, whose searches end
// soon, around a short cycle).
constexpr std::uint32_t kDeepestTree = 48;

// Breadth-first from a node of the highest degree, for a shallow tree; not
// built when g is not connected or the tree is too deep.
void buildTree(const Graph& g, SpanningTree& tree) {
    tree.built = false;
    tree.parent.assign(g.nodes, kNoNode);
    tree.seen.assign(g.nodes, 0);
    tree.searchNumber = 0;
    if (g.nodes == 0) {
        return;
    }
    std::uint32_t root = 0;
    for (std::uint32_t u = 1; u < g.nodes; ++u) {
        if (degree(g, u) > degree(g, root)) {
            root = u;
        }
    }
    tree.root = root;
    tree.parent[root] = root;
    tree.queue.assign(1, root);
    std::uint32_t depth = 0;
    for (std::size_t level = 0, end = 1; level < tree.queue.size(); end = tree.queue.size(), ++depth) {
        for (; level < end; ++level) {
            const std::uint32_t u = tree.queue[level];
            for (const std::uint32_t* v = firstNeighbour(g, u); v != endNeighbour(g, u); ++v) {
                if (tree.parent[*v] == kNoNode) {
                    tree.parent[*v] = u;
                    tree.queue.push_back(*v);
                }
            }
        }
    }
    tree.depthLimit = 2 * depth + 16;
    tree.built = tree.queue.size() == g.nodes && depth <= kDeepestTree;
}

// Which part of the cut tree z is in: 1 or 2 below the cut tops top1 or
// top2, 0 with the root; kTooDeep when the walk up passes the limit.
constexpr int kTooDeep = -1;

int partOf(const SpanningTree& tree, std::uint32_t z, std::uint32_t top1, std::uint32_t top2) {
    for (std::uint32_t steps = 0;; ++steps) {
        if (z == top1) {
            return 1;
        }
        if (z == top2) {
            return 2;
        }
        if (z == tree.root) {
            return 0;
        }
        if (steps > tree.depthLimit) {
            return kTooDeep;
        }
        z = tree.parent[z];
    }
}

// Makes p the top of its part, hung from q outside it: the links on the
// path from p up to the part's top turned round.
void hang(SpanningTree& tree, std::uint32_t p, std::uint32_t q, std::uint32_t top) {
    std::uint32_t below = q;
    for (std::uint32_t at = p;;) {
        const std::uint32_t up = tree.parent[at];
        tree.parent[at] = below;
        if (at == top) {
            return;
        }
        below = at;
        at = up;
    }
}

// The most nodes a search of the parts without the root may meet before the
// plain search decides instead (and the tree is made again).
constexpr std::size_t kPartSearchLimit = 1024;

enum class TreeAnswer { Connected, Cut, Unknown };

// After the swap of (a,b) and (c,d) for (a,d) and (c,b), on the graph as
// swapped: whether it is connected, by the tree, which is mended when it is.
TreeAnswer connectedByTree(const Graph& g, SpanningTree& tree, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                           std::uint32_t d) {
    std::uint32_t tops[2] = {kNoNode, kNoNode};
    int cuts = 0;
    for (const auto& [u, v] : {Edge{a, b}, Edge{c, d}}) {
        if (tree.parent[v] == u && v != tree.root) {
            tops[cuts++] = v;
        } else if (tree.parent[u] == v && u != tree.root) {
            tops[cuts++] = u;
        }
    }
    if (cuts == 0) {
        return TreeAnswer::Connected;
    }
    const int parts = cuts + 1;
    const auto top = [&](int part) { return part == 0 ? tree.root : tops[part - 1]; };
    // Parts joined so far (a union of at most three), and the edges that join them.
    int group[3] = {0, 1, 2};
    const auto groupOf = [&](int part) {
        while (group[part] != part) {
            part = group[part];
        }
        return part;
    };
    struct Join {
        int part[2];
        std::uint32_t node[2];
    };
    Join joins[2];
    int joined = 0;
    const auto join = [&](int partP, std::uint32_t p, int partQ, std::uint32_t q) {
        const int gp = groupOf(partP);
        const int gq = groupOf(partQ);
        if (gp != gq) {
            group[gp] = gq;
            joins[joined++] = Join{{partP, partQ}, {p, q}};
        }
    };
    for (const auto& [p, q] : {Edge{a, d}, Edge{c, b}}) {
        const int partP = partOf(tree, p, tops[0], tops[1]);
        const int partQ = partOf(tree, q, tops[0], tops[1]);
        if (partP == kTooDeep || partQ == kTooDeep) {
            return TreeAnswer::Unknown;
        }
        join(partP, p, partQ, q);
    }
    // A group without the root: a search of its nodes for an edge out of it.
    while (joined < parts - 1) {
        int start = 1;
        while (groupOf(start) == groupOf(0)) {
            ++start;
        }
        const int inside = groupOf(start);
        if (++tree.searchNumber == 0) {
            std::fill(tree.seen.begin(), tree.seen.end(), 0);
            tree.searchNumber = 1;
        }
        tree.queue.assign(1, top(start));
        tree.seen[top(start)] = tree.searchNumber;
        bool found = false;
        for (std::size_t k = 0; k < tree.queue.size() && !found; ++k) {
            if (k >= kPartSearchLimit) {
                return TreeAnswer::Unknown;
            }
            const std::uint32_t u = tree.queue[k];
            const int partU = partOf(tree, u, tops[0], tops[1]);
            for (const std::uint32_t* v = firstNeighbour(g, u); v != endNeighbour(g, u) && !found; ++v) {
                if (tree.seen[*v] == tree.searchNumber) {
                    continue;
                }
                const int partV = partOf(tree, *v, tops[0], tops[1]);
                if (partV == kTooDeep || partU == kTooDeep) {
                    return TreeAnswer::Unknown;
                }
                if (groupOf(partV) != inside) {
                    join(partU, u, partV, *v);
                    found = true;
                } else {
                    tree.seen[*v] = tree.searchNumber;
                    tree.queue.push_back(*v);
                }
            }
        }
        if (!found) {
            return TreeAnswer::Cut;  // nothing leaves the group: the tree is as it was
        }
    }
    // Each part hung from the part on the root's side of its joining edge.
    bool placed[3] = {true, false, false};
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < joined; ++k) {
            const Join& j = joins[k];
            for (int side = 0; side < 2; ++side) {
                if (placed[j.part[1 - side]] && !placed[j.part[side]]) {
                    hang(tree, j.node[side], j.node[1 - side], top(j.part[side]));
                    placed[j.part[side]] = true;
                }
            }
        }
    }
    return TreeAnswer::Connected;
}

}  // namespace

bool reaches(const Graph& g, std::uint32_t a, std::uint32_t b) {
    if (a == b) {
        return true;
    }
    Search search = makeSearch(g);
    return reachesWith(g, a, b, search);
}

namespace {

// Whether a graph stays connected after a swap, kept across the trials of
// one reference: by the spanning tree in the sparse layout, else by a search.
struct ConnectivityCheck {
    Search search;
    SpanningTree tree;
};

ConnectivityCheck makeConnectivityCheck(const Graph& g) {
    ConnectivityCheck check{makeSearch(g), {}};
    if (g.layout == Layout::Sparse) {
        buildTree(g, check.tree);
    }
    return check;
}

// Whether g, in which (a,b) and (c,d) were just replaced by (a,d) and (c,b),
// is connected: the rest of the graph reaches one of a, b, c, d without the
// two removed edges, and c-b-...-a-d, so it is exactly when a reaches b.
bool stillConnected(const Graph& g, ConnectivityCheck& check, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                    std::uint32_t d) {
    if (!check.tree.built) {
        return reachesWith(g, a, b, check.search);
    }
    const TreeAnswer answer = connectedByTree(g, check.tree, a, b, c, d);
    if (answer != TreeAnswer::Unknown) {
        return answer == TreeAnswer::Connected;
    }
    if (!reachesWith(g, a, b, check.search)) {
        return false;
    }
    buildTree(g, check.tree);  // too deep or too large to mend: made again
    return true;
}

// The edge's ends, exchanged when flip is set, by a mask: a branch on the
// coin was mispredicted every other trial, which lattices, whose trials are
// mostly turned down after a few loads, felt most (400 nodes: 29 ms instead
// of 40, bench/ratios_kernels_bench.cpp; 200 nodes 8.3 instead of 15).
Edge oriented(Edge edge, bool flip) {
    const std::uint32_t exchange = (edge.first ^ edge.second) & (0U - static_cast<std::uint32_t>(flip));
    return {edge.first ^ exchange, edge.second ^ exchange};
}

// Trials drawn ahead of the one being made, for graphs past the nearer
// caches: there a trial waits on memory for its two edges, then for what
// their four ends lead to (offsets, neighbour lists and tree links; or the
// words of the rows its edge tests read and the rows its check starts
// with), each load depending on the one before. Drawn kEdgesAhead trials
// early, a trial's edges are fetched then, the rest kOffsetsAhead and
// kListsAhead trials early, so that the loads of several trials are in
// flight at once. The draws are the ones the trials make, in their order,
// and the stream is left as the last trial made leaves it: the references
// are the same bit for bit.
struct Draws {
    std::uint32_t i;
    std::uint32_t j;
    bool flip;
};

struct DrawnTrial {
    Draws draws;
    RandomStream after;  // the stream once this trial's draws are taken
};

constexpr std::uint64_t kDrawnRing = 16;  // a power of two above kEdgesAhead
constexpr std::uint64_t kEdgesAhead = 12;
constexpr std::uint64_t kOffsetsAhead = 8;
constexpr std::uint64_t kListsAhead = 4;
// The slot of the trial being made is drawn into again only kDrawnRing trials later.
static_assert(kEdgesAhead < kDrawnRing && kOffsetsAhead < kEdgesAhead && kListsAhead < kOffsetsAhead);

// Whether the trials are drawn ahead: when the edges and the rows or lists
// the trials read take more than about 1.5 MiB, past the nearer caches.
// Below, the draws ahead cost more than the fetches save (400 nodes at 10 %:
// 3 ms instead of 2); above, the swaps of 3,000 nodes at 2 % take 55 ms
// instead of 65, 5,000 nodes at 10 % 0.57-0.83 s instead of 1.3-3.0, 8,000
// nodes at 1.6 % 0.64 instead of 1.67, 100,000 nodes of mean degree 20
// (sparse) 2.5-3.0 instead of 6.4-7.5, arcs of 6,000 nodes at 2 % 0.17
// instead of 0.30 (bench/ratios_kernels_bench.cpp's graphs, rewire alone,
// old and new code in turn). Fetching 20 or 24 trials ahead, or in two
// stages, made no difference beyond noise.
bool worthFetching(const Graph& g) {
    const std::size_t edgeBytes = g.edges.size() * sizeof(Edge);
    const std::size_t adjacencyBytes = g.layout == Layout::Sparse
                                           ? g.neighbours.size() * sizeof(std::uint32_t) + g.offsets.size() * sizeof(std::size_t)
                                           : (g.rows.size() + g.inRows.size()) * sizeof(std::uint64_t);
    return edgeBytes + adjacencyBytes > (std::size_t{3} << 19);
}

struct DrawsAhead {
    DrawnTrial ring[kDrawnRing];
    RandomStream stream{};
    std::uint64_t drawn = 0;  // trials drawn so far
    bool coin = true;         // a coin orients the second edge (not an arc)
};

// A trial's draws from the stream: two edges, and the coin.
Draws drawFrom(RandomStream& stream, std::uint32_t edgeCount, bool coin) {
    const std::uint32_t i = randomBelow(stream, edgeCount);
    const std::uint32_t j = randomBelow(stream, edgeCount);
    return {i, j, coin && (nextRandom(stream) >> 63) != 0};
}

void drawTrial(DrawsAhead& ahead, const Graph& g, std::uint32_t edgeCount) {
    DrawnTrial& trial = ahead.ring[ahead.drawn++ % kDrawnRing];
    trial.draws = drawFrom(ahead.stream, edgeCount, ahead.coin);
    trial.after = ahead.stream;
    __builtin_prefetch(&g.edges[trial.draws.i]);
    __builtin_prefetch(&g.edges[trial.draws.j]);
}

// Fetches what trial number t (counted from 0) will read, in stages.
void fetchAhead(DrawsAhead& ahead, const Graph& g, const SpanningTree* tree, std::uint64_t t,
                std::uint32_t edgeCount) {
    while (ahead.drawn <= t + kEdgesAhead) {
        drawTrial(ahead, g, edgeCount);
    }
    if (g.layout == Layout::BitSets) {
        // The words the edge tests read, and the rows the connectivity
        // check starts with.
        const Draws& soon = ahead.ring[(t + kOffsetsAhead) % kDrawnRing].draws;
        const auto [a, b] = g.edges[soon.i];
        const auto [c, d] = oriented(g.edges[soon.j], soon.flip);
        __builtin_prefetch(row(g, a) + d / 64);
        __builtin_prefetch(row(g, c) + b / 64);
        __builtin_prefetch(row(g, a));
        __builtin_prefetch(g.directed ? inRow(g, b) : row(g, b));
        return;
    }
    const Draws& offsetsSoon = ahead.ring[(t + kOffsetsAhead) % kDrawnRing].draws;
    for (const std::uint32_t k : {offsetsSoon.i, offsetsSoon.j}) {
        const auto [u, v] = g.edges[k];
        __builtin_prefetch(&g.offsets[u]);
        __builtin_prefetch(&g.offsets[v]);
        if (tree != nullptr && tree->built) {
            __builtin_prefetch(&tree->parent[u]);
            __builtin_prefetch(&tree->parent[v]);
        }
    }
    const Draws& listsSoon = ahead.ring[(t + kListsAhead) % kDrawnRing].draws;
    for (const std::uint32_t k : {listsSoon.i, listsSoon.j}) {
        const auto [u, v] = g.edges[k];
        for (const std::uint32_t w : {u, v}) {
            __builtin_prefetch(firstNeighbour(g, w));
            __builtin_prefetch(endNeighbour(g, w) - 1);
        }
    }
}

// Trial t's draws (counted from 0): from those drawn ahead, the stream
// moved past them, or from the stream as the trial comes. Each loop has an
// instance of each, so that small graphs keep the loop they had (a test at
// each trial cost them 4-8 %: 400 nodes 2.25 ms instead of 2.10).
template <bool kAhead>
Draws nextTrial(DrawsAhead& ahead, const Graph& g, const SpanningTree* tree, std::uint64_t t,
                std::uint32_t edgeCount, RandomStream& random) {
    if constexpr (kAhead) {
        fetchAhead(ahead, g, tree, t, edgeCount);
        const DrawnTrial& trial = ahead.ring[t % kDrawnRing];
        random = trial.after;
        return trial.draws;
    } else {
        return drawFrom(random, edgeCount, ahead.coin);
    }
}

// The swaps of rewire and latticise: accept(a, b, c, d) says whether
// replacing (a,b) and (c,d) by (a,d) and (c,b) may be tried at all.
template <bool kAhead, typename Accept>
RewireCount swapLoop(Graph& g, std::uint64_t swaps, std::uint64_t maxTrials, RandomStream& random,
                     const std::atomic<bool>* stop, const Accept& accept, bool keepConnected) {
    RewireCount count;
    const auto edgeCount = static_cast<std::uint32_t>(g.edges.size());
    if (edgeCount < 2) {
        return count;
    }
    ConnectivityCheck check;
    if (keepConnected) {
        check = makeConnectivityCheck(g);
    }
    DrawsAhead ahead;
    ahead.stream = random;
    while (count.swaps < swaps && count.trials < maxTrials) {
        // A caller that stops the work is heard within about a millisecond.
        if (stop != nullptr && (count.trials & 0xFFFF) == 0 && stop->load(std::memory_order_relaxed)) {
            break;
        }
        // The same three draws every trial, taken or not.
        const Draws trial = nextTrial<kAhead>(ahead, g, &check.tree, count.trials, edgeCount, random);
        const std::uint32_t i = trial.i;
        const std::uint32_t j = trial.j;
        const bool flip = trial.flip;
        ++count.trials;
        if (i == j) {
            continue;
        }
        const auto [a, b] = g.edges[i];
        const auto [c, d] = oriented(g.edges[j], flip);
        if (a == c || a == d || b == c || b == d || !accept(a, b, c, d) || hasEdge(g, a, d) || hasEdge(g, c, b)) {
            continue;
        }
        swapEdgeEnds(g, a, b, c, d);
        if (keepConnected && !stillConnected(g, check, a, b, c, d)) {
            swapEdgeEnds(g, a, d, c, b);
            continue;
        }
        g.edges[i] = Edge{std::min(a, d), std::max(a, d)};
        g.edges[j] = Edge{std::min(c, b), std::max(c, b)};
        ++count.swaps;
    }
    return count;
}

template <typename Accept>
RewireCount swapEdges(Graph& g, std::uint64_t swaps, std::uint64_t maxTrials, RandomStream& random,
                      const std::atomic<bool>* stop, const Accept& accept, bool keepConnected = true) {
    return worthFetching(g) ? swapLoop<true>(g, swaps, maxTrials, random, stop, accept, keepConnected)
                            : swapLoop<false>(g, swaps, maxTrials, random, stop, accept, keepConnected);
}

template <bool kAhead>
RewireCount directedLoop(Graph& g, std::uint64_t swaps, std::uint64_t maxTrials, RandomStream& random,
                         const std::atomic<bool>* stop,
                         const std::function<bool(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)>& accept) {
    RewireCount count;
    const auto arcCount = static_cast<std::uint32_t>(g.edges.size());
    if (arcCount < 2) {
        return count;
    }
    Search search = makeSearch(g);
    DrawsAhead ahead;
    ahead.stream = random;
    ahead.coin = false;
    // A trial's check searches rows of words words: past a few thousand
    // nodes one search can take a millisecond, so the stop is looked at
    // every 64 trials there (and every 65,536 where a trial is nanoseconds).
    const std::uint64_t pollMask = g.words > 32 ? 0x3F : 0xFFFF;
    while (count.swaps < swaps && count.trials < maxTrials) {
        if (stop != nullptr && (count.trials & pollMask) == 0 && stop->load(std::memory_order_relaxed)) {
            break;
        }
        const Draws trial = nextTrial<kAhead>(ahead, g, nullptr, count.trials, arcCount, random);
        const std::uint32_t i = trial.i;
        const std::uint32_t j = trial.j;
        ++count.trials;
        if (i == j) {
            continue;
        }
        const auto [a, b] = g.edges[i];
        const auto [c, d] = g.edges[j];
        if (a == c || a == d || b == c || b == d || hasArc(g, a, d) || hasArc(g, c, b) ||
            (accept && !accept(a, b, c, d))) {
            continue;
        }
        flipArc(g, a, b);
        flipArc(g, c, d);
        flipArc(g, a, d);
        flipArc(g, c, b);
        // Only a -> b and c -> d were taken away: every node still reaches
        // every other exactly when their ends still reach each other.
        if (!reachesInBitSets(g, a, b, search) || !reachesInBitSets(g, c, d, search)) {
            flipArc(g, a, d);
            flipArc(g, c, b);
            flipArc(g, a, b);
            flipArc(g, c, d);
            continue;
        }
        g.edges[i] = Edge{a, d};
        g.edges[j] = Edge{c, b};
        ++count.swaps;
    }
    return count;
}

}  // namespace

RewireCount rewireDirected(Graph& g, std::uint64_t swaps, std::uint64_t maxTrials, RandomStream& random,
                           const std::atomic<bool>* stop,
                           const std::function<bool(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)>& accept) {
    return worthFetching(g) ? directedLoop<true>(g, swaps, maxTrials, random, stop, accept)
                            : directedLoop<false>(g, swaps, maxTrials, random, stop, accept);
}

RewireCount rewire(Graph& g, std::uint64_t swaps, std::uint64_t maxTrials, RandomStream& random,
                   const std::atomic<bool>* stop, bool keepConnected) {
    if (g.directed) {
        return rewireDirected(g, swaps, maxTrials, random, stop, nullptr);
    }
    const auto any = [](std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) { return true; };
    return swapEdges(g, swaps, maxTrials, random, stop, any, keepConnected);
}

RewireCount latticise(Graph& g, std::uint64_t swaps, std::uint64_t maxTrials,
                      const std::vector<std::uint32_t>& position, RandomStream& random,
                      const std::atomic<bool>* stop) {
    const std::uint32_t n = g.nodes;
    const auto ring = [&](std::uint32_t u, std::uint32_t v) {
        const std::uint32_t gap = position[u] > position[v] ? position[u] - position[v] : position[v] - position[u];
        return std::min(gap, n - gap);
    };
    if (g.directed) {
        return rewireDirected(g, swaps, maxTrials, random, stop,
                              [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
                                  return ring(a, b) + ring(c, d) >= ring(a, d) + ring(c, b);
                              });
    }
    return swapEdges(g, swaps, maxTrials, random, stop, [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        return ring(a, b) + ring(c, d) >= ring(a, d) + ring(c, b);
    });
}

RewireCount latticiseAsNetworkx(Graph& g, std::uint64_t iterations, const std::vector<std::uint32_t>& position,
                                RandomStream& random, const std::atomic<bool>* stop) {
    RewireCount count;
    const auto edgeCount = static_cast<std::uint32_t>(g.edges.size());
    if (edgeCount < 2 || g.nodes < 2) {
        return count;
    }
    const std::uint32_t n = g.nodes;
    const auto ring = [&](std::uint32_t u, std::uint32_t v) {
        const std::uint32_t gap = position[u] > position[v] ? position[u] - position[v] : position[v] - position[u];
        return std::min(gap, n - gap);
    };
    // networkx's int(n * m / (n (n - 1) / 2)), the tries a round has.
    const std::uint64_t attemptsEach = 2 * static_cast<std::uint64_t>(edgeCount) / (n - 1);
    ConnectivityCheck check = makeConnectivityCheck(g);
    std::uint64_t draws = 0;
    for (std::uint64_t iteration = 0; iteration < iterations; ++iteration) {
        std::uint64_t attempts = 0;
        while (attempts < attemptsEach) {
            if (stop != nullptr && (++draws & 0xFFFF) == 0 && stop->load(std::memory_order_relaxed)) {
                return count;
            }
            // Two oriented edges, each as likely as networkx's node drawn by
            // its degree and then one of its neighbours.
            const std::uint32_t i = randomBelow(random, edgeCount);
            const std::uint32_t j = randomBelow(random, edgeCount);
            const bool flip = (nextRandom(random) >> 63) != 0;
            const auto [a, b] = g.edges[i];
            const auto [c, d] = oriented(g.edges[j], flip);
            // Four distinct nodes, drawn again without counting a try.
            if (i == j || a == c || a == d || b == c || b == d) {
                continue;
            }
            ++attempts;
            ++count.trials;
            // The pairs (a,c) and (b,d) are compared, not the new edges
            // (a,d) and (c,b): networkx's test, kept as it is.
            if (hasEdge(g, a, d) || hasEdge(g, c, b) || ring(a, b) + ring(c, d) < ring(a, c) + ring(b, d)) {
                continue;
            }
            swapEdgeEnds(g, a, b, c, d);
            if (!stillConnected(g, check, a, b, c, d)) {
                swapEdgeEnds(g, a, d, c, b);
                continue;
            }
            g.edges[i] = Edge{std::min(a, d), std::max(a, d)};
            g.edges[j] = Edge{std::min(c, b), std::max(c, b)};
            ++count.swaps;
            break;
        }
    }
    return count;
}

std::vector<std::uint32_t> randomRingOrder(std::uint32_t nodes, RandomStream& random) {
    std::vector<std::uint32_t> position(nodes);
    std::iota(position.begin(), position.end(), 0u);
    for (std::uint32_t k = nodes; k > 1; --k) {  // Fisher-Yates, from the last place down
        std::swap(position[k - 1], position[randomBelow(random, k)]);
    }
    return position;
}

std::uint64_t hashGraph(const Graph& g) {
    std::uint64_t x = g.nodes;
    std::uint64_t hash = splitMix64(x);
    for (const auto& [u, v] : g.edges) {
        x ^= (static_cast<std::uint64_t>(u) << 32 | v);
        hash = (hash ^ splitMix64(x)) * 0x100000001B3ULL;
    }
    if (g.directed) {  // arcs, not the edges of the same pairs (an undirected graph's hash is as it was)
        x ^= 0xD1EC7EDULL;
        hash = (hash ^ splitMix64(x)) * 0x100000001B3ULL;
    }
    return hash;
}

bool anySwapPossible(const Graph& g) {
    if (g.directed) {
        // No degree test is known here: a digraph that admits no swap meets
        // the trials' cap and says so.
        return g.edges.size() < static_cast<std::size_t>(g.nodes) * (g.nodes - 1);
    }
    std::vector<std::size_t> degrees(g.nodes);
    for (std::uint32_t u = 0; u < g.nodes; ++u) {
        degrees[u] = degree(g, u);
    }
    std::sort(degrees.begin(), degrees.end());
    // The nodes left are degrees[low, high); each node removed as adjacent
    // to all the others took one from every degree left.
    std::size_t low = 0;
    std::size_t high = degrees.size();
    std::size_t dominating = 0;
    while (low < high) {
        if (degrees[low] == dominating) {
            ++low;  // isolated among those left
        } else if (degrees[high - 1] - dominating == high - low - 1) {
            --high;  // adjacent to all the others left
            ++dominating;
        } else {
            return true;
        }
    }
    return false;
}

}  // namespace smallworld::engine
