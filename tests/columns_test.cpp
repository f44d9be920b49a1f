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

// The network's status names its first fault; each family of measures says
// its own, so that a sound sigma is not dropped for a NaN SWI.
TEST(StudyColumns, TheVerdictsNameEachFamilysFault) {
    const double nan = std::nan("");
    Ratios fine;
    fine.gamma = fine.lambda = fine.sigma = fine.omega = fine.swi = fine.swp = 1.0;
    ReferenceSettings all;
    all.latticeReferences = 2;
    all.propensity = true;
    struct Case {
        const char* network;
        const char* families;  // sigma, omega, swi, swp
        void (*change)(Ratios&, double);
        bool withAll;
        bool densityReached;
    };
    const Case cases[] = {
        {"ok", "ok/ok/ok/ok", [](Ratios&, double) {}, true, true},
        {"not finite", "not finite/swap cap reached/swap cap reached/ok",
         [](Ratios& r, double v) { r.lambda = v; r.cappedReferences = 1; }, true, true},
        {"swap cap reached", "swap cap reached/not finite/swap cap reached/ok",
         [](Ratios& r, double v) { r.cappedReferences = 1; r.omega = v; }, true, true},
        {"density not reached", "density not reached/ok/ok/ok", [](Ratios&, double) {}, true, false},
        {"omega not finite", "ok/not finite/ok/not finite", [](Ratios& r, double v) { r.omega = v; r.swp = v; }, true,
         true},
        {"swi not finite", "ok/ok/not finite/ok", [](Ratios& r, double v) { r.swi = v; }, true, true},
        {"swp not finite", "ok/ok/ok/not finite", [](Ratios& r, double v) { r.swp = v; }, true, true},
        // Without lattices or the propensity their NaNs are no fault.
        {"ok", "ok///", [](Ratios& r, double v) { r.omega = r.swi = r.swp = v; }, false, true},
    };
    for (const Case& c : cases) {
        Ratios r = fine;
        c.change(r, nan);
        const Verdicts v = ratiosVerdicts(r, c.withAll ? all : ReferenceSettings{}, c.densityReached);
        EXPECT_EQ(v.network, c.network);
        const std::string families = v.sigma + "/" + v.omega + "/" + v.swi + "/" + v.swp;
        EXPECT_EQ(families, c.families) << c.network;
    }
}
