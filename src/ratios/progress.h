// A line on standard error while it is a terminal: references done and an
// estimate of the time left.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>

namespace smallworld::ratios {

struct Progress {
    bool shown = false;  // standard error is a terminal
    std::size_t total = 0;
    std::size_t done = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastShown{};
};

Progress startProgress(std::size_t total);

// doneNow references of the network at hand done, after done of the others.
void showProgress(Progress& progress, std::ostream& err, std::size_t doneNow);

// Clears the line.
void finishProgress(const Progress& progress, std::ostream& err);

}  // namespace smallworld::ratios
