// The study's tables: a row per network (and sweep value) with its numbers,
// settings and status, its columns those of the engine's one list; and,
// for a sweep, a row per network with the area under each curve.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/network.h"
#include "engine/verdict.h"
#include "ratios/graphfiles.h"
#include "ratios/study.h"

namespace smallworld::ratios {

// A network's outcome, as its table row shows it.
struct Outcome {
    bool analysed = false;  // ratios computed
    std::uint32_t nodes = 0;
    std::size_t edges = 0;
    std::size_t cutoffTies = 0;
    std::uint32_t droppedNodes = 0;  // outside the largest component, when it is analysed
    engine::Ratios ratios;
    engine::Verdicts verdicts;       // of the ratios, each family's (empty until computed)
    std::string status = "ok";
};


std::string formatStudyTable(const std::vector<GraphJob>& jobs, const std::vector<Outcome>& outcomes,
                             const StudySettings& study);

// A row per network of a sweep: the area under each measure's curve over the
// sweep's values, and the first value that was not ok.
std::string formatAucTable(const std::vector<GraphJob>& jobs, const std::vector<Outcome>& outcomes,
                           const StudySettings& study);

}  // namespace smallworld::ratios
