// Computing while the calling thread listens: the same numbers as computing
// alone, a stop heard and nothing left running, a listener's throw passed on.
#include "engine/listening.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "engine_graphs.h"

using namespace smallworld::engine;

namespace {

ReferenceSettings settingsOf(std::uint32_t references) {
    ReferenceSettings settings;
    settings.references = references;
    settings.swapsPerEdge = 2;
    settings.seed = 5;
    settings.threads = 2;
    return settings;
}

}  // namespace

TEST(Listening, GivesTheNumbersOfComputingAloneAndHearsTheEnd) {
    const Graph g = ringLattice(60, 3);
    std::vector<std::size_t> heard;
    const Listened listened = computeRatiosListening(g, settingsOf(40), [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 40u);
        heard.push_back(done);
        return false;
    });
    const Ratios alone = computeRatios(g, settingsOf(40), [](std::size_t, std::size_t) {});
    EXPECT_FALSE(listened.stopped);
    EXPECT_EQ(listened.ratios.sigma, alone.sigma);
    EXPECT_EQ(listened.ratios.lambdaSe, alone.lambdaSe);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), 40u);  // the last call says the work is done
}

TEST(Listening, AStopEndsLongWorkPromptly) {
    const Graph g = ringLattice(2000, 5);
    const auto started = std::chrono::steady_clock::now();
    int calls = 0;
    const Listened listened =
        computeRatiosListening(g, settingsOf(3000), [&](std::size_t, std::size_t) { return ++calls == 2; });
    EXPECT_TRUE(listened.stopped);
    EXPECT_EQ(calls, 2);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));  // the work would take about 20 s
}

TEST(Listening, AListenersThrowIsPassedOnOnceTheWorkHasStopped) {
    const Graph g = ringLattice(2000, 5);
    EXPECT_THROW(computeRatiosListening(g, settingsOf(3000),
                                        [](std::size_t, std::size_t) -> bool { throw std::runtime_error("heard"); }),
                 std::runtime_error);
}
