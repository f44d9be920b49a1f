// The values of a sweep, their names, and the area under a curve.
#include "graphio/sweep.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace smallworld::graphio;

TEST(Sweep, RangesAndListsBecomeValuesAndNames) {
    struct Case {
        const char* text;
        bool density;
        std::vector<double> values;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"0.1:0.3:0.1", true, {0.1, 0.2, 0.3}, {"0.1", "0.2", "0.3"}},  // the stop reached within rounding
        {"0.05:0.2:0.05", true, {0.05, 0.1, 0.15, 0.2}, {"0.05", "0.10", "0.15", "0.20"}},
        {"0.1:0.35:0.1", true, {0.1, 0.2, 0.3}, {"0.10", "0.20", "0.30"}},  // a stop not reached is no value
        {"5:20:5", false, {5, 10, 15, 20}, {"05", "10", "15", "20"}},
        {"0.3,0.1,0.25,0.1", true, {0.1, 0.25, 0.3}, {"0.10", "0.25", "0.30"}},
        {"-0.5,0.5", false, {-0.5, 0.5}, {"-0.5", "0.5"}},
    };
    for (const Case& c : cases) {
        Sweep sweep;
        std::string reason;
        ASSERT_TRUE(parseSweep(c.text, c.density, sweep, reason)) << c.text << ": " << reason;
        EXPECT_EQ(sweep.values, c.values) << c.text;  // 0.15 exactly, not 0.05 + 2 * 0.05
        EXPECT_EQ(sweep.names, c.names) << c.text;
        EXPECT_EQ(sweep.asGiven, c.text);
    }
    const std::pair<const char*, const char*> refused[] = {
        {"0:0.5:0.1", "a density of 0.0: each must be above 0 and at most 1"},
        {"0.5,1.5", "a density of 1.5: each must be above 0 and at most 1"},
        {"0.1:0.5", "a range is start:stop:step"},
        // MATLAB's order, start:step:stop, whose start is then its stop.
        {"0.01:0.01:0.1", "0.01:0.01:0.1 reads as start 0.01, stop 0.01, step 0.1: one value; the order is start:stop:step"},
        {"0.5:0.1:0.1", "a range needs a step above 0 and a stop not below its start"},
        {"0.1:0.5:0", "a range needs a step above 0 and a stop not below its start"},
        {"1e-1,0.2", "\"1e-1\" is not a number written with digits and a point"},
        {"0.1,,0.2", "\"\" is not a number written with digits and a point"},
        {"0.0001:1:0.0001", "more than 1000 values"},
        {"0.1,0.123456789012345678", "\"0.123456789012345678\" has more significant digits than a double holds (17)"},
    };
    for (const auto& [text, reason] : refused) {
        Sweep sweep;
        std::string why;
        EXPECT_FALSE(parseSweep(text, true, sweep, why)) << text;
        EXPECT_EQ(why, reason);
    }
    EXPECT_TRUE(isSweep("0.1,0.2"));
    EXPECT_TRUE(isSweep("0.1:0.2:0.1"));
    EXPECT_FALSE(isSweep("0.1"));
}

TEST(Sweep, TheAreaUnderACurveIsTheTrapezoidRule) {
    EXPECT_EQ(areaUnder({0, 1, 3}, {1, 3, 3}), 2.0 + 6.0);
    EXPECT_EQ(areaUnder({0.1}, {5}), 0.0);
    EXPECT_TRUE(std::isnan(areaUnder({0, 1}, {1, std::nan("")})));
}

TEST(Sweep, AComputedDensityIsTheDecimalItStandsFor) {
    const std::pair<double, double> cases[] = {
        {0.06999999999999999, 0.07},    // np.arange, seq() and 0.01:0.01:0.1 hold it
        {0.1 + 0.2, 0.3},               // 0.30000000000000004
        {0.07, 0.07},
        {1.0 / 3.0, 1.0 / 3.0},         // no decimal of 12 digits near it
        {0.123456789012345, 0.123456789012345},
    };
    for (const auto& [given, read] : cases) {
        EXPECT_EQ(decimalDensity(given), read) << given;
    }
}
