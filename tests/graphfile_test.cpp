#include "ratios/graphfile.h"

#include <gtest/gtest.h>

using namespace smallworld::engine;
using namespace smallworld::ratios;

namespace {

std::vector<Edge> edgesOf(const std::string& text, GraphFormat format = GraphFormat::Matrix, EdgeRule rule = {}) {
    const GraphRead read = parseGraph(text, format, rule);
    EXPECT_TRUE(read.ok) << read.reason;
    return read.graph.edges;
}

}  // namespace

// The path 1-2-3 plus 1-3 less nothing: a triangle on nodes 0..2 and node 3
// hanging on 2, as each writer writes it.
TEST(GraphFile, MatricesAsEachWriterWritesThem) {
    const std::vector<Edge> expected = {{0, 1}, {0, 2}, {1, 2}, {2, 3}};
    const std::pair<const char*, std::string> writers[] = {
        {"numpy savetxt", "0 1 1 0\n1 0 1 0\n1 1 0 1\n0 0 1 0\n"},
        {"numpy floats with a header comment", "# weights\n0.0e+00 1.0e+00 2.5e-01 0.0e+00\n1 0 1 0\n0.25 1 0 1\n0 0 1 0\n"},
        {"MATLAB writematrix, CRLF", "0,1,1,0\r\n1,0,1,0\r\n1,1,0,1\r\n0,0,1,0\r\n"},
        {"dlmwrite with semicolons", "0;1;1;0\n1;0;1;0\n1;1;0;1\n0;0;1;0\n"},
        {"R write.table: a header of labels and a column of them",
         "\"V1\" \"V2\" \"V3\" \"V4\"\n\"1\" 0 1 1 0\n\"2\" 1 0 1 0\n\"3\" 1 1 0 1\n\"4\" 0 0 1 0\n"},
        {"pandas to_csv with numeric labels", ",a,b,c,d\na,0,1,1,0\nb,1,0,1,0\nc,1,1,0,1\nd,0,0,1,0\n"},
        {"tabs, a diagonal that is ignored and blank lines", "5\t1\t1\t0\n\n1\t5\t1\t0\n1\t1\t5\t1\n0\t0\t1\t5\n\n"},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" "0 1 1 0\n1 0 1 0\n1 1 0 1\n0 0 1 0\n"},
        {"UTF-16 with its byte-order mark",
         [] {
             std::string text = "\xFF\xFE";
             for (const char c : std::string("0 1 1 0\r\n1 0 1 0\r\n1 1 0 1\r\n0 0 1 0\r\n")) {
                 text += c;
                 text += '\0';
             }
             return text;
         }()},
    };
    for (const auto& [writer, text] : writers) {
        EXPECT_EQ(edgesOf(text), expected) << writer;
    }
}

TEST(GraphFile, EdgeListsAsNetworkxAndIgraphWriteThem) {
    // Labels are any tokens, numbered as they first come; a repeated edge
    // counts once and a self-loop not at all.
    // networkx's own default writes each edge's data after it.
    const GraphRead list = parseGraph("# made by networkx\nalice bob {}\nbob carol {'weight': 0.5}\n\ncarol alice\n"
                                      "bob alice 2\ndave dave\ncarol dave\n",
                                      GraphFormat::EdgeList, {});
    ASSERT_TRUE(list.ok) << list.reason;
    EXPECT_EQ(list.graph.nodes, 4u);
    EXPECT_EQ(list.graph.edges, (std::vector<Edge>{{0, 1}, {0, 2}, {1, 2}, {2, 3}}));
}

TEST(GraphFile, WeightsBecomeEdgesByTheRule) {
    // Weights of the pairs (0,1) .9, (0,2) -.8, (0,3) .3, (1,2) .3, (1,3) 0, (2,3) .5.
    const std::string matrix = "1 .9 -.8 .3\n.9 1 .3 0\n-.8 .3 1 .5\n.3 0 .5 1\n";
    using Kind = EdgeRule::Kind;
    struct Case {
        const char* what;
        EdgeRule rule;
        std::vector<Edge> edges;
    };
    const Case cases[] = {
        {"any non-zero weight", {Kind::NonZero, 0, false}, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {2, 3}}},
        {"above a threshold", {Kind::Threshold, 0.4, false}, {{0, 1}, {2, 3}}},
        {"above a threshold, absolute", {Kind::Threshold, 0.4, true}, {{0, 1}, {0, 2}, {2, 3}}},
        {"the strongest half: ties to the first in row order", {Kind::Density, 0.5, false}, {{0, 1}, {0, 3}, {2, 3}}},
        {"the strongest half, absolute", {Kind::Density, 0.5, true}, {{0, 1}, {0, 2}, {2, 3}}},
        {"more than there are positive weights", {Kind::Density, 1.0, false}, {{0, 1}, {0, 3}, {1, 2}, {2, 3}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(edgesOf(matrix, GraphFormat::Matrix, c.rule), c.edges) << c.what;
    }
    EXPECT_EQ(edgesOf("a b 0.9\nb c -0.2\nc d 0\n", GraphFormat::EdgeList, {}), (std::vector<Edge>{{0, 1}, {1, 2}}));
    EXPECT_EQ(edgesOf("a b {'weight': 0.9}\nb c {'weight': 0.2, 'sign': 1}\nc d {}\n", GraphFormat::EdgeList,
                      {Kind::Threshold, 0.5, false}),
              (std::vector<Edge>{{0, 1}, {2, 3}}));
}

TEST(GraphFile, RefusalsNameTheLineAndColumn) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "no matrix: the file holds no data"},
        {"# only a comment\n", "no matrix: the file holds no data"},
        {"a b c\n", "no matrix: the file holds only a header"},
        {"0 1 1\n1 0\n1 1 0\n", "line 2, column 3: a ragged row: 2 values where line 1 has 3"},
        {"0 1 1\n1 0 1\n", "not a square matrix: 2 rows of 3 values"},
        {"0 1 1\n1 0 x1\n1 1 0\n", "line 2, column 3: not a number: \"x1\""},
        {"0 1 1\n1 0 1,5\n1 1 0\n", "line 2, column 4: a ragged row: 4 values where line 1 has 3"},
        {"0 1 NaN\n1 0 1\n1 1 0\n", "line 1, column 3: a NaN weight"},
        {"0 1 0\n1 0 1\n1 1 0\n", "not symmetric: row 1, column 3 is no edge, row 3, column 1 is not"},
        {std::string("1\0 \0", 4), "line 1: a NUL byte: not text (UTF-16 without a byte-order mark?)"},
    };
    for (const auto& [text, reason] : cases) {
        const GraphRead read = parseGraph(text, GraphFormat::Matrix, {});
        EXPECT_FALSE(read.ok) << reason;
        EXPECT_EQ(read.reason, reason);
    }
    EXPECT_EQ(parseGraph("a b x\n", GraphFormat::EdgeList, {}).reason, "line 1, column 3: not a number: \"x\"");
    EXPECT_EQ(parseGraph("a\n", GraphFormat::EdgeList, {}).reason,
              "line 1, column 2: an edge is \"u v\" or \"u v w\", not 1 fields");
    EXPECT_EQ(parseGraph("\n# none\n", GraphFormat::EdgeList, {}).reason, "no edge list: the file holds no edge");
    EXPECT_EQ(parseGraph("a b \"\"\n", GraphFormat::EdgeList, {}).reason, "line 1, column 3: not a number: \"\"");
}
