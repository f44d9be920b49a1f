// The graph-file reader on arbitrary bytes, in both formats: it never
// crashes, and what it accepts is a simple graph that reads back the same.
// A matrix is accepted only with as many values on every data line; an edge
// list only with two or three fields (or networkx's data) on each.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "graphio/graphfile.h"

using namespace smallworld::engine;
using namespace smallworld::graphio;

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Every accepted graph: edges u < v < n, each once, the adjacency the same.
void checkSimple(const Graph& g) {
    std::set<Edge> seen;
    for (const auto& [u, v] : g.edges) {
        check(u < v && v < g.nodes);
        check(seen.insert(Edge{u, v}).second);
        check(hasEdge(g, u, v) && hasEdge(g, v, u));
    }
    std::size_t degrees = 0;
    for (std::uint32_t u = 0; u < g.nodes; ++u) {
        degrees += degree(g, u);
    }
    check(degrees == 2 * g.edges.size());
}

// The graph as a 0/1 matrix.
std::string asMatrix(const Graph& g) {
    std::string text;
    for (std::uint32_t u = 0; u < g.nodes; ++u) {
        for (std::uint32_t v = 0; v < g.nodes; ++v) {
            text += hasEdge(g, u, v) ? "1 " : "0 ";
        }
        text += '\n';
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) {
        return 0;  // a matrix of the lines of 4 KiB is enough to find the faults
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const EdgeRule rules[] = {{}, {EdgeRule::Kind::Threshold, 0.5, true}, {EdgeRule::Kind::Density, 0.3, false}};
    const EdgeRule& rule = rules[size % 3];
    // The same bytes handed over in small pieces read the same.
    const std::size_t pieceSize = size % 7 + 1;
    const ReadPieces inPieces = [&](const std::function<bool(std::string_view)>& take, std::string&) {
        for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
            if (!take(bytes.substr(at, pieceSize))) {
                break;
            }
        }
        return true;
    };
    for (const GraphFormat format : {GraphFormat::Matrix, GraphFormat::EdgeList}) {
        const GraphRead read = parseGraph(bytes, format, rule);
        ReadSettings settings;
        settings.format = format;
        settings.rule = rule;
        const GraphRead pieced = readGraph(inPieces, settings, std::nullopt, "",
                                           [&] { return std::optional<std::uint64_t>(bytes.size()); });
        check(pieced.ok == read.ok && pieced.reason == read.reason && pieced.graph.edges == read.graph.edges);
        if (!read.ok) {
            check(!read.reason.empty());
            continue;
        }
        checkSimple(read.graph);
        if (format == GraphFormat::Matrix) {
            const GraphRead again = parseGraph(asMatrix(read.graph), GraphFormat::Matrix, {});
            check(again.ok && again.graph.edges == read.graph.edges);
        }
    }
    return 0;
}
