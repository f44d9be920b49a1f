// Reading a network from its graph file: an adjacency matrix or an edge
// list, as numpy, MATLAB, R, networkx, igraph and connectome tools write
// them, and the rule that makes weights into edges.
#pragma once

#include <string>
#include <string_view>

#include "engine/graph.h"

namespace smallworld::ratios {

enum class GraphFormat { Matrix, EdgeList };

// Which weights are edges. Any non-zero weight by default; above a
// threshold; or the strongest share of all node pairs (density), ties
// going to the pair that comes first in row order of the upper triangle.
// absolute: |w| is used instead of w.
struct EdgeRule {
    enum class Kind { NonZero, Threshold, Density };
    Kind kind = Kind::NonZero;
    double value = 0.0;
    bool absolute = false;
};

struct GraphRead {
    bool ok = false;
    std::string reason;  // why the file is refused: "line 3, column 2: ..."
    engine::Graph graph;
};

// text: the file's bytes (a byte-order mark and UTF-16 are decoded here).
GraphRead parseGraph(std::string_view bytes, GraphFormat format, const EdgeRule& rule);

}  // namespace smallworld::ratios
