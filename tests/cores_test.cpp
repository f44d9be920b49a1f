// The CPUs the process may run on, which the thread count defaults to: its
// affinity (a taskset's, a Slurm job's), not the machine's cores.
#include "common/os.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <thread>

TEST(UsableCores, TheProcessesAffinityNotTheMachines) {
#ifdef __linux__
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    EXPECT_EQ(smallworld::os::usableCores(), static_cast<unsigned>(CPU_COUNT(&all)));
    int first = 0;
    while (!CPU_ISSET(first, &all)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    EXPECT_EQ(smallworld::os::usableCores(), 1u);
    ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
#else
    EXPECT_GE(smallworld::os::usableCores(), 1u);
    EXPECT_LE(smallworld::os::usableCores(), std::max(1u, std::thread::hardware_concurrency()));
#endif
}
