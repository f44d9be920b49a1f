#include "graphio/graphfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace smallworld::engine;
using namespace smallworld::graphio;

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
        {"R write.table(col.names = FALSE): row labels alone", "\"1\" 0 1 1 0\n\"2\" 1 0 1 0\n\"3\" 1 1 0 1\n\"4\" 0 0 1 0\n"},
        {"pandas to_csv(header=False): its index alone", "0,0.0,1.0,1.0,0.0\n1,1.0,0.0,1.0,0.0\n2,1.0,1.0,0.0,1.0\n"
                                                          "3,0.0,0.0,1.0,0.0\n"},
        {"pandas DataFrame(C).to_csv(): an empty corner, numbers as labels",
         ",0,1,2,3\n0,0.0,1.0,1.0,0.0\n1,1.0,0.0,1.0,0.0\n2,1.0,1.0,0.0,1.0\n3,0.0,0.0,1.0,0.0\n"},
        {"a named index column", "region,a,b,c,d\na,0,1,1,0\nb,1,0,1,0\nc,1,1,0,1\nd,0,0,1,0\n"},
        {"atlas labels with spaces, tab-separated",
         "\tLeft Frontal Pole\tRight Frontal Pole\tLeft Insula\tRight Insula\nLeft Frontal Pole\t0\t1\t1\t0\n"
         "Right Frontal Pole\t1\t0\t1\t0\nLeft Insula\t1\t1\t0\t1\nRight Insula\t0\t0\t1\t0\n"},
        {"atlas labels with spaces, quoted", "\"Left Pole\" \"Right Pole\" \"C\" \"D\"\n\"Left Pole\" 0 1 1 0\n"
                                             "\"Right Pole\" 1 0 1 0\n\"C\" 1 1 0 1\n\"D\" 0 0 1 0\n"},
        {"a NaN diagonal (nilearn)", "nan 1 1 0\n1 nan 1 0\n1 1 nan 1\n0 0 1 NaN\n"},
        {"decimal commas between semicolons", "0;1;0,5;0\n1;0;1;0\n0,5;1;0;1\n0;0;1;0\n"},
        {"decimal commas between blanks", "0 1 0,5 0\n1 0 1 0\n0,5 1 0 1\n0 0 1 0\n"},
        {"CR line ends alone (old Mac)", "0 1 1 0\r1 0 1 0\r1 1 0 1\r0 0 1 0\r"},
        {"a trailing separator on each line", "0,1,1,0,\n1,0,1,0,\n1,1,0,1,\n0,0,1,0,\n"},
        // pandas writes a NaN as an empty cell: on the last row's diagonal
        // the line ends with its separator.
        {"pandas to_csv, a NaN diagonal", ",0,1,2,3\n0,,1.0,1.0,0.0\n1,1.0,,1.0,0.0\n2,1.0,1.0,,1.0\n3,0.0,0.0,1.0,\n"},
        {"pandas to_csv(index=False), NaN in the last cell", "0,1,2,3\n0.0,1.0,1.0,0.0\n1.0,0.0,1.0,0.0\n"
                                                             "1.0,1.0,0.0,1.0\n0.0,0.0,1.0,\n"},
        {"pandas to_csv(index=False), NaN in the first cell", "0,1,2,3\n,1.0,1.0,0.0\n1.0,0.0,1.0,0.0\n"
                                                              "1.0,1.0,0.0,1.0\n0.0,0.0,1.0,0.0\n"},
        {"csv.writer: labels quoted, with doubled quotes inside",
         "\"\",\"a \"\"x\"\"\",b,c,d\n\"a \"\"x\"\"\",0,1,1,0\nb,1,0,1,0\nc,1,1,0,1\nd,0,0,1,0\n"},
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

TEST(GraphFile, EdgeListsWithHeadersIndexesAndNamesWithSpaces) {
    const std::vector<Edge> path = {{0, 1}, {1, 2}, {2, 3}};
    const std::pair<const char*, std::string> writers[] = {
        {"pandas to_csv with its index", ",source,target\n0,a,b\n1,b,c\n2,c,d\n"},
        {"a header of column names", "source,target\na,b\nb,c\nc,d\n"},
        {"a header with a weight", "source target weight\na b 1\nb c 2\nc d 0.5\n"},
        {"networkx write_edgelist(delimiter=','), names with spaces", "New York,Boston,{}\nBoston,Lake Placid,{}\n"
                                                                      "Lake Placid,Old Forge,{'weight': 2}\n"},
        {"networkx write_edgelist(delimiter='\\t'), names with spaces", "New York\tBoston\nBoston\tLake Placid\n"
                                                                       "Lake Placid\tOld Forge\n"},
        {"igraph write_ncol", "0 1\n1 2\n2 3\n"},
        {"np.savetxt(edges, delimiter=',', fmt='%d')", "0,1\n1,2\n2,3\n"},
        {"np.savetxt(edges, delimiter=',')", "0.000000000000000000e+00,1.000000000000000000e+00\n"
                                              "1.000000000000000000e+00,2.000000000000000000e+00\n"
                                              "2.000000000000000000e+00,3.000000000000000000e+00\n"},
    };
    for (const auto& [writer, text] : writers) {
        const GraphRead read = parseGraph(text, GraphFormat::EdgeList, {});
        ASSERT_TRUE(read.ok) << writer << ": " << read.reason;
        EXPECT_EQ(read.graph.nodes, 4u) << writer;
        EXPECT_EQ(read.graph.edges, path) << writer;
    }
    // An edge between nodes named like columns' single letters stays an edge.
    const GraphRead letters = parseGraph("u v\nv w\nw x\n", GraphFormat::EdgeList, {});
    ASSERT_TRUE(letters.ok) << letters.reason;
    EXPECT_EQ(letters.graph.edges, path);
    // Told, not guessed: a first line of labels that name no column.
    ReadSettings told;
    told.format = GraphFormat::EdgeList;
    told.header = Header::Yes;
    const GraphRead read = readGraph(piecesOf("from_node to_node\na b\nb c\nc d\n"), told);
    ASSERT_TRUE(read.ok) << read.reason;
    EXPECT_EQ(read.graph.edges, path);
}

TEST(GraphFile, LabelsAndDelimiterWhereDetectionCannotDecide) {
    // A header of numbers without a corner that do not count the columns:
    // only --labels tells it from data.
    const std::string text = "5 6 7 8\n0 1 1 0\n1 0 1 0\n1 1 0 1\n0 0 1 0\n";
    EXPECT_FALSE(parseGraph(text, GraphFormat::Matrix, {}).ok);
    ReadSettings told;
    told.labels = Labels::Columns;
    const GraphRead read = readGraph(piecesOf(text), told);
    ASSERT_TRUE(read.ok) << read.reason;
    EXPECT_EQ(read.graph.edges, (std::vector<Edge>{{0, 1}, {0, 2}, {1, 2}, {2, 3}}));
    // Blanks inside fields, separated by semicolons that detection would
    // also find; a delimiter told overrides.
    ReadSettings blanks;
    blanks.delimiter = Delimiter::Whitespace;
    EXPECT_FALSE(readGraph(piecesOf("0;1 1;0\n"), blanks).ok);
}

// np.save's bytes of a 4 x 4 matrix given row by row: its element type,
// order (Fortran's: column by column) and header version.
std::string npyBytes(const std::string& descr, bool fortran, const std::vector<double>& rows, int version = 1,
                     const std::string& shape = "(4, 4)") {
    std::string header = "{'descr': '" + descr + "', 'fortran_order': " + (fortran ? "True" : "False") +
                         ", 'shape': " + shape + ", }";
    const std::size_t prefix = version == 1 ? 10 : 12;
    header.resize((prefix + header.size() + 1 + 63) / 64 * 64 - prefix - 1, ' ');
    header += '\n';
    std::string bytes = std::string("\x93NUMPY", 6) + static_cast<char>(version) + '\0';
    for (std::size_t b = 0; b < prefix - 8; ++b) {
        bytes += static_cast<char>(header.size() >> (8 * b) & 0xFF);
    }
    bytes += header;
    const bool big = descr[0] == '>';
    const std::size_t size = static_cast<std::size_t>(descr[2] - '0');
    const std::size_t n = 4;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::size_t at = fortran ? (k % n) * n + k / n : k;  // column by column
        unsigned char item[8] = {};
        if (descr[1] == 'f' && size == 8) {
            std::memcpy(item, &rows[at], 8);
        } else if (descr[1] == 'f') {
            const auto value = static_cast<float>(rows[at]);
            std::memcpy(item, &value, 4);
        } else {
            const auto value = static_cast<std::int64_t>(rows[at]);  // two's complement, low bytes first
            for (std::size_t b = 0; b < 8; ++b) {
                item[b] = static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> (8 * b) & 0xFF);
            }
        }
        for (std::size_t b = 0; b < size; ++b) {
            bytes += static_cast<char>(item[big ? size - 1 - b : b]);
        }
    }
    return bytes;
}

TEST(GraphFile, NumpyArrays) {
    // np.save of the triangle with a tail in several element types, byte
    // orders and layouts, and of a stack of two such matrices.
    const std::vector<double> cells = {0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0};
    const auto npy = [&](const std::string& descr, bool fortran, const std::string& shape, int copies) {
        std::vector<double> rows;
        for (int copy = 0; copy < copies; ++copy) {
            rows.insert(rows.end(), cells.begin(), cells.end());
        }
        return npyBytes(descr, fortran, rows, 1, shape);
    };
    const std::vector<Edge> expected = {{0, 1}, {0, 2}, {1, 2}, {2, 3}};
    for (const std::string descr : {"<f8", ">f8", "<f4", "|b1", "<i8", ">i4", "|u1"}) {
        for (const bool fortran : {false, true}) {
            const GraphRead read = parseGraph(npy(descr, fortran, "(4, 4)", 1), GraphFormat::EdgeList, {});
            ASSERT_TRUE(read.ok) << descr << ": " << read.reason;
            EXPECT_EQ(read.graph.edges, expected) << descr;
        }
    }
    const std::string stack = npy("<f8", false, "(2, 4, 4)", 2);
    for (const std::uint64_t slice : {0, 1}) {
        const GraphRead read = readGraph(piecesOf(stack), {}, slice);
        ASSERT_TRUE(read.ok) << read.reason;
        EXPECT_EQ(read.graph.edges, expected);
    }
    EXPECT_EQ(readGraph(piecesOf(stack), {}, 2).reason, ".npy: no slice 2 in 2");
    EXPECT_EQ(parseGraph(npy("<f8", false, "(4, 3)", 1), GraphFormat::Matrix, {}).reason,
              ".npy: an array of shape (4, 3), not a square matrix (n, n) or a stack of them (subjects, n, n)");
    EXPECT_EQ(parseGraph(npy("<c8", false, "(4, 4)", 1), GraphFormat::Matrix, {}).reason,
              ".npy: elements of type '<c8', not booleans, integers or 32- or 64-bit floats");
    // A file that is not the array its header describes: cut short, with
    // bytes after it, or promising more than 64 bits hold; read before the
    // header's numbers size anything.
    const std::string one = npy("<f8", false, "(4, 4)", 1);
    const std::pair<std::string, std::string> extents[] = {
        {one.substr(0, 200), ".npy: the file ends after 9 of 16 cells"},
        {one + one, ".npy: 256 bytes after the array's last cell (a second array saved into the file, or bytes of "
                    "no array)"},
        {one + "\n\n\n", ".npy: 3 bytes after the array's last cell (a second array saved into the file, or bytes "
                       "of no array)"},
        {npy("<f8", false, "(1000000000, 1000000000)", 1),
         ".npy: the file ends after 16 of 1000000000000000000 cells"},
        {npy("<f8", false, "(3, 99999999999999999999, 99999999999999999999)", 1),
         ".npy: an array of shape (3, 99999999999999999999, 99999999999999999999), beyond 64 bits"},
        {npy("<f8", false, "(1099511627776, 4000000000, 4000000000)", 1),
         ".npy: an array of shape (1099511627776, 4000000000, 4000000000), beyond 64 bits of bytes"},
        {std::string("PK\x03\x04", 4) + std::string(60, '\0'),
         "a zip archive, such as numpy's .npz (np.savez): np.save writes one array to a .npy file"},
    };
    for (const auto& [bytes, reason] : extents) {
        EXPECT_EQ(parseGraph(bytes, GraphFormat::Matrix, {}).reason, reason);
    }
}

// Signed elements keep their sign in every width and byte order, a Fortran
// array is read column by column (a message names the cell as numpy does,
// not transposed), headers of versions 2 and 3 are read, and empty shapes
// are refused with their shape.
TEST(GraphFile, NumpyLayoutsSignsAndVersions) {
    // -1 where a pair is no edge above 0.5; read as unsigned it would be.
    const std::vector<double> signedRows = {0, 1, 1, -1, 1, 0, 1, -1, 1, 1, 0, 1, -1, -1, 1, 0};
    const std::vector<Edge> expected = {{0, 1}, {0, 2}, {1, 2}, {2, 3}};
    const EdgeRule above{EdgeRule::Kind::Threshold, 0.5, false};
    for (const std::string descr : {"|i1", "<i2", ">i2", "<i4", ">i4", "<i8", ">i8", "<f4", ">f8"}) {
        for (const bool fortran : {false, true}) {
            const GraphRead read = parseGraph(npyBytes(descr, fortran, signedRows), GraphFormat::Matrix, above);
            ASSERT_TRUE(read.ok) << descr << ": " << read.reason;
            EXPECT_EQ(read.graph.edges, expected) << descr << (fortran ? " fortran" : "");
        }
    }
    std::vector<double> withNan = {0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0};
    withNan[2] = std::nan("");  // row 0, column 2 only
    for (const bool fortran : {false, true}) {
        EXPECT_EQ(parseGraph(npyBytes("<f8", fortran, withNan), GraphFormat::Matrix, {}).reason,
                  ".npy: row 1, column 3: a NaN weight")
            << (fortran ? "fortran" : "C");
    }
    for (const int version : {2, 3}) {
        const GraphRead read = parseGraph(npyBytes("<i8", false, signedRows, version), GraphFormat::Matrix, above);
        ASSERT_TRUE(read.ok) << version << ": " << read.reason;
        EXPECT_EQ(read.graph.edges, expected);
    }
    const std::pair<std::string, std::string> refused[] = {
        {npyBytes("<f8", false, {}, 1, "(0, 0)"), ".npy: a matrix of 0 nodes"},
        {npyBytes("<f8", false, {}, 1, "(0,)"),
         ".npy: an array of shape (0,), not a square matrix (n, n) or a stack of them (subjects, n, n)"},
        {npyBytes("<f8", false, {}, 1, "(0, 4, 4)"),
         ".npy: an array of shape (0, 4, 4), not a square matrix (n, n) or a stack of them (subjects, n, n)"},
        {npyBytes("<f8", true, withNan, 1, "(1, 4, 4)"),
         ".npy: a stack of matrices in Fortran order (np.save(np.ascontiguousarray(a)) writes it in C order)"},
    };
    for (const auto& [bytes, reason] : refused) {
        EXPECT_EQ(parseGraph(bytes, GraphFormat::Matrix, {}).reason, reason);
    }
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
        {"the strongest half: ties to the first in column order", {Kind::Density, 0.5, false}, {{0, 1}, {1, 2}, {2, 3}}},
        {"the strongest half: ties to the first in row order", {Kind::Density, 0.5, false, true}, {{0, 1}, {0, 3}, {2, 3}}},
        {"the strongest half, absolute", {Kind::Density, 0.5, true}, {{0, 1}, {0, 2}, {2, 3}}},
        {"more than there are positive weights", {Kind::Density, 1.0, false}, {{0, 1}, {0, 3}, {1, 2}, {2, 3}}},
        {"a weight equal to the threshold is no edge", {Kind::Threshold, 0.3, false}, {{0, 1}, {2, 3}}},
        {"a quarter of 6 pairs is 1.5, rounded to 2", {Kind::Density, 0.25, false}, {{0, 1}, {2, 3}}},
        {"0.24 of 6 pairs is 1.44, rounded to 1", {Kind::Density, 0.24, false}, {{0, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(edgesOf(matrix, GraphFormat::Matrix, c.rule), c.edges) << c.what;
    }
    EXPECT_EQ(edgesOf("a b 0.9\nb c -0.2\nc d 0\n", GraphFormat::EdgeList, {}), (std::vector<Edge>{{0, 1}, {1, 2}}));
    EXPECT_EQ(edgesOf("a b {'weight': 0.9}\nb c {'weight': 0.2, 'sign': 1}\nc d {}\n", GraphFormat::EdgeList,
                      {Kind::Threshold, 0.5, false}),
              (std::vector<Edge>{{0, 1}, {2, 3}}));
}

// Many tied weights (more than a sort handles by its small-case path): the
// strongest D * n(n-1)/2 pairs are the first in the stated order.
TEST(GraphFile, ManyTiesAtTheDensityCutoffFollowTheStatedOrder) {
    constexpr std::uint32_t n = 12;  // 66 pairs, all of weight 1; 0.3 of them is 19.8, so 20
    std::string matrix;
    for (std::uint32_t row = 0; row < n; ++row) {
        for (std::uint32_t column = 0; column < n; ++column) {
            matrix += column == row ? "0 " : "1 ";
        }
        matrix += '\n';
    }
    std::vector<Edge> columnOrder;  // the upper triangle column by column
    for (std::uint32_t column = 1; columnOrder.size() < 20; ++column) {
        for (std::uint32_t row = 0; row < column && columnOrder.size() < 20; ++row) {
            columnOrder.emplace_back(row, column);
        }
    }
    std::vector<Edge> rowOrder;  // row by row
    for (std::uint32_t row = 0; rowOrder.size() < 20; ++row) {
        for (std::uint32_t column = row + 1; column < n && rowOrder.size() < 20; ++column) {
            rowOrder.emplace_back(row, column);
        }
    }
    const auto sorted = [](std::vector<Edge> edges) {
        std::sort(edges.begin(), edges.end());
        return edges;
    };
    using Kind = EdgeRule::Kind;
    const GraphRead column = parseGraph(matrix, GraphFormat::Matrix, {Kind::Density, 0.3, false});
    const GraphRead row = parseGraph(matrix, GraphFormat::Matrix, {Kind::Density, 0.3, false, true});
    EXPECT_EQ(sorted(column.graph.edges), sorted(columnOrder));
    EXPECT_EQ(sorted(row.graph.edges), sorted(rowOrder));
    EXPECT_EQ(column.cutoffTies, 66u);
}

// An edge list's weights: a pair listed twice keeps its first weight (here
// above the threshold, the second below); "+1" is a number, "1x" is not; a
// line of four fields and a NaN weight are refused.
TEST(GraphFile, EdgeListWeights) {
    const EdgeRule above{EdgeRule::Kind::Threshold, 0.5, false};
    EXPECT_EQ(edgesOf("a b 0.9\nb a 0.1\nb c 0.8\n", GraphFormat::EdgeList, above),
              (std::vector<Edge>{{0, 1}, {1, 2}}));
    EXPECT_EQ(edgesOf("a b +1\nb c 1\n", GraphFormat::EdgeList, above), (std::vector<Edge>{{0, 1}, {1, 2}}));
    // So too among more edges than a sort orders by its small-case path.
    std::string ring = "0 1 0.9\n";
    for (int u = 1; u < 40; ++u) {
        ring += std::to_string(u) + ' ' + std::to_string((u + 1) % 40) + " 0.9\n";
    }
    EXPECT_EQ(edgesOf(ring + "1 0 0.1\n", GraphFormat::EdgeList, above).size(), 40u);
    EXPECT_EQ(edgesOf("1 0 0.1\n" + ring, GraphFormat::EdgeList, above).size(), 39u);
    const std::pair<const char*, const char*> refusals[] = {
        {"a b 1\nb c 1x\n", "line 2, column 3: not a number: \"1x\""},
        {"a b 1\nb c 1 2\n", "line 2, column 4: an edge is \"u v\" or \"u v w\", not 4 fields"},
        {"a b 1\nb c nan\n", "line 2, column 3: a NaN weight"},
    };
    for (const auto& [text, reason] : refusals) {
        EXPECT_EQ(parseGraph(text, GraphFormat::EdgeList, {}).reason, reason);
    }
}

// Wherever weights decide the edges (a threshold, a density, one value or a
// sweep's) or are measured, a matrix whose triangles weigh an edge
// differently beyond a few units in the last place is refused with both
// values; within them the upper triangle's weight is the edge's. A binary
// reading of the non-zero weights needs only the edges to agree.
TEST(GraphFile, OneSymmetryRuleForEveryReading) {
    const std::string matrix = "0 .9 .6 .2\n.9 0 .3 .4\n.4 .3 0 .5\n.2 .4 .5 0\n";  // (1,3): .6 above, .4 below
    const std::string refusal = "not symmetric: row 3, column 1 weighs 0.4 and row 1, column 3 weighs 0.6";
    EdgeRule threshold{EdgeRule::Kind::Threshold, 0.1, false};
    EdgeRule sweep = threshold;
    sweep.candidatesOnly = true;
    EdgeRule density{EdgeRule::Kind::Density, 0.5, false};
    EdgeRule weighted{};
    weighted.candidatesOnly = true;
    for (const EdgeRule& rule : {threshold, sweep, density, weighted}) {
        EXPECT_EQ(parseGraph(matrix, GraphFormat::Matrix, rule).reason, refusal);
    }
    EXPECT_TRUE(parseGraph(matrix, GraphFormat::Matrix, {}).ok);

    // np.corrcoef's asymmetry: one unit in the last place is the same edge,
    // eight are not.
    const double w = 0.3;
    const auto twin = [](double x, int ulps) {
        for (int k = 0; k < ulps; ++k) {
            x = std::nextafter(x, 1.0);
        }
        return x;
    };
    const auto pair = [&](double upper, double lower) {
        char text[256];
        std::snprintf(text, sizeof text, "0 %.17g 1 1\n%.17g 0 1 1\n1 1 0 1\n1 1 1 0\n", upper, lower);
        return std::string(text);
    };
    for (const EdgeRule& rule : {threshold, sweep, density, weighted}) {
        const GraphRead read = parseGraph(pair(w, twin(w, 1)), GraphFormat::Matrix, rule);
        EXPECT_TRUE(read.ok) << read.reason;
        EXPECT_FALSE(parseGraph(pair(w, twin(w, 8)), GraphFormat::Matrix, rule).ok);
    }
    // A threshold between the twins: the upper weight decides, either way.
    EdgeRule between{EdgeRule::Kind::Threshold, twin(w, 1), false};
    const GraphRead below = parseGraph(pair(w, twin(w, 2)), GraphFormat::Matrix, between);
    ASSERT_TRUE(below.ok) << below.reason;
    EXPECT_EQ(below.graph.edges.size(), 5u);
    const GraphRead above = parseGraph(pair(twin(w, 2), w), GraphFormat::Matrix, between);
    ASSERT_TRUE(above.ok) << above.reason;
    EXPECT_EQ(above.graph.edges.size(), 6u);
    // ... but not when the upper weight is far below it.
    EXPECT_FALSE(parseGraph(pair(0.1, twin(w, 2)), GraphFormat::Matrix, between).ok);
}

// A refusal's words, and the setting it leaves to the front end to name.
std::string withHint(const GraphRead& read) {
    switch (read.hint) {
    case ReadHint::LabelsOrDelimiter:
        return read.reason + " [labels or delimiter]";
    case ReadHint::MatrixHeaderLine:
        return read.reason + " [line " + std::to_string(read.hintLine) + " as the columns' labels]";
    case ReadHint::EdgeListHeaderLine:
        return read.reason + " [line " + std::to_string(read.hintLine) + " as a header]";
    case ReadHint::WhichVariable:
        return read.reason + " [which variable]";
    case ReadHint::None:
        break;
    }
    return read.reason;
}

// pandas' DataFrame(A).to_csv(path, index=False): a header of column
// numbers over n rows of n values, read as a header; the same numbers over
// a matrix that lost no row but gained one are no header.
TEST(GraphFile, APandasHeaderOfColumnNumbers) {
    const std::string square = "0,1,1,0\n1,0,1,0\n1,1,0,1\n0,0,1,0\n";
    for (const std::string header : {"0,1,2,3\n", "1,2,3,4\n"}) {
        const GraphRead read = parseGraph(header + square, GraphFormat::Matrix, {});
        ASSERT_TRUE(read.ok) << read.reason;
        EXPECT_EQ(read.graph.edges, (std::vector<Edge>{{0, 1}, {0, 2}, {1, 2}, {2, 3}}));
    }
    EXPECT_FALSE(parseGraph("0,1,2,4\n" + square, GraphFormat::Matrix, {}).ok) << "no count of the columns";
}

// Node ids spelt "0.0" in one column and "0" in the other (a pandas float
// column) are two nodes, as the file says; the read notes it.
TEST(GraphFile, OneNumberSpeltTwoWaysIsNoted) {
    const GraphRead read = parseGraph("0.0 1\n1 2\n2 0\n", GraphFormat::EdgeList, {});
    ASSERT_TRUE(read.ok) << read.reason;
    EXPECT_EQ(read.graph.nodes, 4u);
    EXPECT_EQ(read.note, "nodes \"0.0\" and \"0\" are one number written two ways, taken as two nodes (a column "
                         "of floats?)");
    EXPECT_EQ(parseGraph("a 1\n1 2\n2 a\n", GraphFormat::EdgeList, {}).note, "");
}

TEST(GraphFile, RefusalsNameTheLineAndColumn) {
    const std::string hint = " [labels or delimiter]";
    const std::pair<std::string, std::string> cases[] = {
        {"", "no matrix: the file holds no data"},
        {"# only a comment\n", "no matrix: the file holds no data"},
        {"a b c\n", "no matrix: the file holds only a header"},
        {"0 1 1\n1 0\n1 1 0\n", "line 2, column 3: a ragged row: 2 values where 3 are due"},
        {"0 1 1 1\n1 0 1 1\n", "not a square matrix: 2 rows of 4 values" + hint},
        {"0.5 1 1\n1 0 1\n",
         "not a square matrix: 2 rows of 3 values, and column 1 is not the rows' labels (neither words nor 0, 1, ... "
         "or 1, 2, ...)" + hint},
        {"0 1 1\n1 0 x1\n1 1 0\n", "line 2, column 3: not a number: \"x1\""},
        {"0 1 1\n1 0 1 5\n1 1 0\n", "line 2, column 4: a ragged row: 4 values where 3 are due"},
        {"0 1 NaN\n1 0 1\n1 1 0\n", "line 1, column 3: a NaN weight"},
        {"0 1 0\n1 0 1\n1 1 0\n", "not symmetric: row 1, column 3 is no edge, row 3, column 1 is not"},
        // Labels that name two nodes, or rows named otherwise than the header.
        {"a b a\n0 1 1\n1 0 1\n1 1 0\n", "line 1: columns 1 and 3 are both labelled \"a\": a label names one node"},
        {"\ta\tb\tc\na\t0\t1\t1\nb\t1\t0\t1\nd\t1\t1\t0\n",
         "row 3 is labelled \"d\" and column 3 \"c\": the header's labels must be the rows', in their order"},
        {"x 0 1 1\ny 1 0 1\nx 1 1 0\n", "rows 1 and 3 are both labelled \"x\": a label names one node"},
        {std::string("1\0 \0", 4), "line 1: a NUL byte: not text (UTF-16 without a byte-order mark?)"},
        // One odd field in line 1 makes no header of it.
        {"0 1 NA 0\n1 0 1 0\nNA 1 0 1\n0 0 1 0\n",
         "line 1, column 3: a missing value: \"NA\" [line 1 as the columns' labels]"},
        {"0 1 1e400\n1 0 1\n1 1 0\n",
         "line 1, column 3: number out of range: \"1e400\" [line 1 as the columns' labels]"},
        {"0 1 1e-400\n1 0 1\n1 1 0\n",
         "line 1, column 3: number out of range: \"1e-400\" [line 1 as the columns' labels]"},
        {"0 0x1p3 1\n0x1p3 0 1\n1 1 0\n",
         "line 1, column 2: not a number: \"0x1p3\" [line 1 as the columns' labels]"},
        {"0 1 1.#INF\n1 0 1\n1 1 0\n",
         "line 1, column 3: not a number: \"1.#INF\" [line 1 as the columns' labels]"},
        {"0 \"0 1\n1 0 1\n1 1 0\n", "not a square matrix: 3 rows of 2 values" + hint},
        // Lines counted as an editor shows them, CR LF or not; an empty
        // cell between tabs, or at a line's end, is named where it is.
        {"0,1,1\r\n1,0,1\r\n1,x,0\r\n", "line 3, column 2: not a number: \"x\""},
        {"0\t1\t1\r\n\r\n1\t0\t\r\n1\t1\t0\r\n", "line 3, column 3: an empty field: \"\""},
        {"0\t\t1\n1\t0\t1\n1\t1\t0\n", "line 1, column 2: an empty field: \"\" [line 1 as the columns' labels]"},
        {"0,1,1\n1,0,\n1,1,0\n", "line 2, column 3: an empty field: \"\""},
    };
    for (const auto& [text, reason] : cases) {
        const GraphRead read = parseGraph(text, GraphFormat::Matrix, {});
        EXPECT_FALSE(read.ok) << reason;
        EXPECT_EQ(withHint(read), reason);
    }
    EXPECT_EQ(withHint(parseGraph("a b x\n", GraphFormat::EdgeList, {})),
              "line 1, column 3: not a number: \"x\" [line 1 as a header]");
    EXPECT_EQ(parseGraph("a b 1\nb c x\n", GraphFormat::EdgeList, {}).reason, "line 2, column 3: not a number: \"x\"");
    EXPECT_EQ(parseGraph("a\n", GraphFormat::EdgeList, {}).reason,
              "line 1, column 2: an edge is \"u v\" or \"u v w\", not 1 fields");
    EXPECT_EQ(parseGraph("\n# none\n", GraphFormat::EdgeList, {}).reason, "no edge list: the file holds no edge");
    EXPECT_EQ(parseGraph("a b 1\na c \"\"\n", GraphFormat::EdgeList, {}).reason,
              "line 2, column 3: an empty field: \"\"");
}
