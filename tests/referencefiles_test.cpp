#include "graphio/referencefiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphio/graphfile.h"
#include "graphio/graphtext.h"
#include "graphio/npyfile.h"

using namespace smallworld::engine;
using namespace smallworld::graphio;

namespace {

// Two references of a prepared graph of three nodes, the network's nodes
// 1, 2 and 3 (node 0 was left out): a random one and a lattice.
const std::vector<std::uint32_t> kOriginal = {1, 2, 3};

std::vector<KeptReference> references(bool weighted) {
    std::vector<KeptReference> kept = {{false, {{0, 1}, {1, 2}}, {}}, {true, {{0, 2}, {1, 2}}, {}}};
    if (weighted) {
        kept[0].weights = {0.5, 0.25};
        kept[1].weights = {0.1, 2.0};
    }
    return kept;
}

}  // namespace

TEST(ReferenceFiles, AnEdgeListOfEveryReferenceUnderTheNodesNames) {
    EXPECT_EQ(referencesText(references(false), kOriginal, {"a", "b", "c", "d"}),
              "kind\treference\tsource\ttarget\n"
              "random\t0\tb\tc\n"
              "random\t0\tc\td\n"
              "lattice\t0\tb\td\n"
              "lattice\t0\tc\td\n");
    EXPECT_EQ(referencesText(references(true), {}, {}),
              "kind\treference\tsource\ttarget\tweight\n"
              "random\t0\t0\t1\t0.5\n"
              "random\t0\t1\t2\t0.25\n"
              "lattice\t0\t0\t2\t0.1\n"
              "lattice\t0\t1\t2\t2\n");
    // A label holding a tab or a quote is quoted as the table quotes it.
    EXPECT_EQ(referencesText(references(false), kOriginal, {"a", "b\tx", "c\"", "d"}),
              "kind\treference\tsource\ttarget\n"
              "random\t0\t\"b\tx\"\t\"c\"\"\"\n"
              "random\t0\t\"c\"\"\"\td\n"
              "lattice\t0\t\"b\tx\"\td\n"
              "lattice\t0\t\"c\"\"\"\td\n");
}

// The stack reads back as each reference's graph, in the network's node
// numbers, its weights as written; numpy's header ends on a 64-byte line.
TEST(ReferenceFiles, ANpyStackReadsBackAsEachReference) {
    for (const bool weighted : {false, true}) {
        const std::string stack = referencesNpy(references(weighted), kOriginal, 4, weighted);
        const NpyHeader header = parseNpyHeader(stack);
        ASSERT_TRUE(header.ok) << header.reason;
        EXPECT_EQ(header.dataOffset % 64, 0u);
        EXPECT_EQ(header.slices, 2u);
        EXPECT_EQ(header.nodes, 4u);
        EXPECT_EQ(stack.size(), header.dataOffset + referencesNpyBytes(2, 4, weighted));
        EXPECT_EQ(npyExtentProblem(header, stack.size()), "");
        const std::vector<std::vector<Edge>> expected = {{{1, 2}, {2, 3}}, {{1, 3}, {2, 3}}};
        for (const std::uint64_t slice : {0, 1}) {
            ReadSettings settings;
            settings.rule.candidatesOnly = true;  // the weights as they are
            const GraphRead read = readGraph(piecesOf(stack), settings, slice);
            ASSERT_TRUE(read.ok) << read.reason;
            EXPECT_EQ(read.nodes, 4u);
            EXPECT_EQ(read.candidates, expected[slice]);
            EXPECT_EQ(read.weights, weighted ? references(true)[slice].weights : std::vector<double>(2, 1.0));
        }
    }
}
