#include "engine/columns.h"
#include "engine/verdict.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using namespace smallworld::engine;

// column(id) looks a column up by its place: the list must keep the ids'
// order, and no name may come twice.
TEST(StudyColumns, EachInItsPlaceAndNamedOnce) {
    std::set<std::string> names;
    for (std::size_t k = 0; k < kStudyColumnCount; ++k) {
        EXPECT_EQ(static_cast<std::size_t>(kStudyColumns[k].id), k) << kStudyColumns[k].name;
        EXPECT_TRUE(names.insert(kStudyColumns[k].name).second) << kStudyColumns[k].name;
        EXPECT_STRNE(kStudyColumns[k].meaning, "");
    }
    EXPECT_EQ(column(ColumnId::Status).name, std::string("status"));
    EXPECT_EQ(studyTableHeader().substr(0, 24), "directory\tnetwork\tnodes\t");
}

TEST(StudyColumns, TheVerdictNamesTheFirstFault) {
    const double nan = std::nan("");
    Ratios fine;
    fine.gamma = fine.lambda = fine.sigma = fine.omega = fine.swi = fine.swp = 1.0;
    ReferenceSettings all;
    all.latticeReferences = 2;
    all.propensity = true;
    struct Case {
        const char* verdict;
        void (*change)(Ratios&, double);
        bool withAll;
    };
    const Case cases[] = {
        {"ok", [](Ratios&, double) {}, true},
        {"not finite", [](Ratios& r, double v) { r.lambda = v; r.cappedReferences = 1; }, true},
        {"swap cap reached", [](Ratios& r, double v) { r.cappedReferences = 1; r.omega = v; }, true},
        {"omega not finite", [](Ratios& r, double v) { r.omega = v; r.swp = v; }, true},
        {"swi not finite", [](Ratios& r, double v) { r.swi = v; }, true},
        {"swp not finite", [](Ratios& r, double v) { r.swp = v; }, true},
        // Without lattices or the propensity their NaNs are no fault.
        {"ok", [](Ratios& r, double v) { r.omega = r.swi = r.swp = v; }, false},
    };
    for (const Case& c : cases) {
        Ratios r = fine;
        c.change(r, nan);
        EXPECT_EQ(ratiosVerdict(r, c.withAll ? all : ReferenceSettings{}), c.verdict);
    }
}
