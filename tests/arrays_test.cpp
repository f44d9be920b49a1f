// Graphs handed over as arrays: counted from 0 or 1 as the front end's
// users count, read by the rules a file is.
#include "graphio/arrays.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace smallworld::engine;
using namespace smallworld::graphio;

TEST(Arrays, EdgesAreKeptOnceWithTheirFirstWeightAndFaultsNamedAsUsersCount) {
    const ArrayRead read = graphOfEdges(4, {{1, 0}, {1, 2}, {0, 1}, {3, 2}}, {0.5, 2, 7, 3}, 0);
    ASSERT_EQ(read.problem, "");
    EXPECT_EQ(read.graph.edges, (std::vector<Edge>{{0, 1}, {1, 2}, {2, 3}}));
    EXPECT_EQ(read.graph.weights, (std::vector<double>{0.5, 2, 3}));
    EXPECT_EQ(graphOfEdges(4, {{0, 1}}, {}, 0).graph.weights, std::vector<double>{1.0});
    const std::pair<std::uint32_t, std::string> cases[] = {
        {0, "edge (2, 2) is a self-loop: the measures are for simple graphs"},
        {1, "edge (3, 3) is a self-loop: the measures are for simple graphs"},
    };
    for (const auto& [first, problem] : cases) {
        EXPECT_EQ(graphOfEdges(4, {{0, 1}, {2, 2}}, {}, first).problem, problem);
    }
    EXPECT_EQ(graphOfEdges(4, {{0, 4}}, {}, 1).problem, "edge (1, 5) names a node beyond the 4 nodes (1 to 4)");
}

TEST(Arrays, AMatrixIsReadAsAMatrixFileIs) {
    const double cells[4][4] = {{0, 0.9, 0.2, 0}, {0.9, 0, 0.5, 0}, {0.2, 0.5, 0, 0.7}, {0, 0, 0.7, 0}};
    const auto cell = [&](std::uint32_t i, std::uint32_t j) { return cells[i][j]; };
    const ArrayRead above = graphOfMatrix(4, cell, {EdgeRule::Kind::Threshold, 0.4, false}, true, 0);
    ASSERT_EQ(above.problem, "");
    EXPECT_EQ(above.graph.edges, (std::vector<Edge>{{0, 1}, {1, 2}, {2, 3}}));
    EXPECT_EQ(above.graph.weights, (std::vector<double>{0.9, 0.5, 0.7}));
    const ArrayRead binary = graphOfMatrix(4, cell, {}, false, 0);
    EXPECT_EQ(binary.graph.edges.size(), 4u);
    EXPECT_EQ(binary.graph.weights, std::vector<double>(4, 1.0));
    const auto withNan = [&](std::uint32_t i, std::uint32_t j) { return i == 0 && j == 2 ? std::nan("") : cells[i][j]; };
    EXPECT_EQ(graphOfMatrix(4, withNan, {}, false, 0).problem, "row 0, column 2: a NaN weight");
    EXPECT_EQ(graphOfMatrix(4, withNan, {}, false, 1).problem, "row 1, column 3: a NaN weight");
}
