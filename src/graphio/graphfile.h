// Reading a network from its graph file: an adjacency matrix or an edge
// list in text, as numpy, MATLAB, R, pandas, networkx, igraph and connectome
// tools write them, or a numpy .npy array; and the rule that makes weights
// into edges.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graph.h"
#include "engine/rules.h"
#include "graphio/graphtext.h"

namespace smallworld::graphio {

enum class GraphFormat { Matrix, EdgeList };

// Where a text matrix has its node labels: a header line (columns), a
// leading column (rows), both or none; Auto decides where the file is
// unambiguous.
enum class Labels { Auto, None, Rows, Columns, Both };

// Whether an edge list's first line is a header; Auto decides from its
// fields.
enum class Header { Auto, Yes, No };

// Which weights are edges. Any non-zero weight by default; above a
// threshold; or the strongest share of all node pairs (density), ties at
// the cutoff going to the pair that comes first in column order of the
// upper triangle (as the Brain Connectivity Toolbox's
// threshold_proportional has them), or in row order. absolute: |w| is used
// instead of w.
struct EdgeRule {
    enum class Kind { NonZero, Threshold, Density };
    Kind kind = Kind::NonZero;
    double value = 0.0;
    bool absolute = false;
    bool rowOrderTies = false;
    // With a density: the maximum-weight spanning tree's edges first (ties
    // in the density's tie order), then the strongest of the others up to
    // the density: a threshold that keeps every node connected.
    bool spanningTree = false;
    // For a sweep over values: the reader keeps every edge the kind could
    // keep at value (the sweep's most permissive) with its ruled weight, and
    // makes no graph; graphAtValue then makes each value's.
    bool candidatesOnly = false;
    // Directed: every cell off the diagonal is an arc of its own, row to
    // column (column to row with columnsAsSources), an edge list's lines
    // source to target; a density counts the n(n-1) ordered pairs, ties
    // going to the arc first in column order (target, then source) or row
    // order (source, then target).
    bool directed = false;
    bool columnsAsSources = false;
};

// The rule as the study table's edge_rule column spells it: "nonzero",
// "threshold 0.5", "density 0.1:0.3:0.1 column", " spanning-tree" after a
// density that keeps one, then " absolute" where |w| is ruled; valueText
// the value (or the sweep) as given.
std::string edgeRuleText(const EdgeRule& rule, const std::string& valueText);

// The names of the reading's choices, as every front end takes them.
template <typename T>
using ReadName = engine::Named<T>;
inline constexpr ReadName<GraphFormat> kFormatNames[] = {{"matrix", GraphFormat::Matrix},
                                                         {"edges", GraphFormat::EdgeList}};
inline constexpr ReadName<Delimiter> kDelimiterNames[] = {{"auto", Delimiter::Auto},
                                                          {"tab", Delimiter::Tab},
                                                          {"comma", Delimiter::Comma},
                                                          {"semicolon", Delimiter::Semicolon},
                                                          {"space", Delimiter::Whitespace}};
inline constexpr ReadName<Labels> kLabelsNames[] = {
    {"auto", Labels::Auto}, {"none", Labels::None}, {"rows", Labels::Rows}, {"columns", Labels::Columns},
    {"both", Labels::Both}};
// Which of the pairs tied at a density's cutoff come first: the Brain
// Connectivity Toolbox's column order, or row order (rowOrderTies).
inline constexpr ReadName<bool> kDensityTiesNames[] = {{"column", false}, {"row", true}};

struct ReadSettings {
    GraphFormat format = GraphFormat::Matrix;
    EdgeRule rule;
    Delimiter delimiter = Delimiter::Auto;
    Labels labels = Labels::Auto;
    Header header = Header::Auto;
    std::string variable;  // of a .mat file that holds several matrices
};

// A setting that would have the file read otherwise, for a refusal: each
// front end spells it in its own terms (an option, a keyword) after reason.
enum class ReadHint {
    None,
    LabelsOrDelimiter,     // where a matrix's labels are, what separates its values
    MatrixHeaderLine,      // hintLine may be a matrix's header of column labels
    EdgeListHeaderLine,    // hintLine may be an edge list's header
    WhichVariable,         // a .mat file holds several matrices: name one
};

struct GraphRead {
    bool ok = false;
    std::string reason;  // why the file is refused: "line 3, column 2: ..."
    ReadHint hint = ReadHint::None;
    std::size_t hintLine = 0;
    bool matFile = false;  // read as a .mat file (where a variable's name counts)
    std::string note;      // what a reader of the file should know of a graph read (a front end says it)
    bool cantRead = false;  // the reason is the system's: the file could not be read
    std::size_t cutoffTies = 0;  // pairs that tied at a density's cutoff, some kept and some not
    // The nodes' names where the file gives them (an edge list's, a text
    // matrix's header of labels), else none.
    std::vector<std::string> labels;
    engine::Graph graph;
    // With candidatesOnly: the nodes, the candidate edges in row order and
    // their ruled weights.
    std::uint32_t nodes = 0;
    std::vector<engine::Edge> candidates;
    std::vector<double> weights;
};

// The graph of a file, read in pieces (a matrix twice: once to find its
// shape, once for its cells). A .npy array and a .mat file are known by
// their first bytes whatever the file's name; slice picks the matrix of a
// 3-D array; path is the file's, for the .mat library, which opens it;
// sizeOf tells the file's size, which a .npy file's header must promise
// exactly (asked of .npy files alone).
using FileSize = std::function<std::optional<std::uint64_t>()>;
GraphRead readGraph(const ReadPieces& pieces, const ReadSettings& settings,
                    std::optional<std::uint64_t> slice = std::nullopt, const std::string& path = "",
                    const FileSize& sizeOf = nullptr);

// The same for bytes held in memory, with the other settings automatic.
GraphRead parseGraph(std::string_view bytes, GraphFormat format, const EdgeRule& rule);

}  // namespace smallworld::graphio
