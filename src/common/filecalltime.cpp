/*
 * Adds each TimedFileCall's lifetime to its thread's total, so overlapping ones would count the
 * same time twice.
 */
#include "common/filecalltime.h"

#include "common/os.h"

namespace smallworld::os {
namespace {

thread_local std::chrono::nanoseconds fileTime{0};

}  // namespace

TimedFileCall::~TimedFileCall() {
    fileTime += std::chrono::steady_clock::now() - start;
}

std::chrono::nanoseconds threadFileTime() {
    return fileTime;
}

}  // namespace smallworld::os
