// A network's ratios computed on a thread of its own while the calling
// thread listens: an interpreter's thread, the only one that may ask its
// host whether Ctrl-C was pressed or draw a progress bar, wakes every 50 ms
// (and once more at the end) to call listen(done, total).
#pragma once

#include <cstddef>
#include <functional>

#include "engine/network.h"

namespace smallworld::engine {

struct Listened {
    Ratios ratios;
    bool stopped = false;  // listen asked to stop: ratios holds nothing
};

// listen returns true to stop the work; the call then returns once the work
// has stopped, nothing left running. What listen or the work throws is
// thrown here, after the work has ended. settings.stop is this call's own.
Listened computeRatiosListening(const Graph& g, ReferenceSettings settings,
                                const std::function<bool(std::size_t done, std::size_t total)>& listen);

}  // namespace smallworld::engine
