// The edge rules on arbitrary weight matrices: a sweep's value gives the
// graph one run with that value alone gives (read into candidates, then the
// value's graph), and what the two triangles must agree in is one rule
// whichever way the matrix is read.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphio/matrixbuilder.h"

using namespace smallworld::engine;
using namespace smallworld::graphio;

namespace {

GraphRead readMatrix(const std::vector<double>& cells, std::uint32_t n, const EdgeRule& rule) {
    MatrixBuilder builder = startMatrix(n, rule);
    GraphRead read;
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = 0; j < n; ++j) {
            read.reason = addCell(builder, i, j, cells[i * n + j]);
            if (!read.reason.empty()) {
                return read;
            }
        }
    }
    read.ok = true;
    finishMatrix(builder, read);
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || size > 4096) {
        return 0;
    }
    const std::uint32_t n = 2 + data[0] % 12;
    const bool density = (data[1] & 1) != 0;
    EdgeRule rule;
    rule.kind = density ? EdgeRule::Kind::Density : EdgeRule::Kind::Threshold;
    rule.absolute = (data[1] & 2) != 0;
    rule.rowOrderTies = (data[1] & 4) != 0;
    rule.value = density ? (1 + data[2] % 100) / 100.0 : (static_cast<int>(data[2]) - 128) / 64.0;
    // Cells from the input: small integers (ties) or whole doubles, the lower
    // triangle mostly the upper's, sometimes a few units in the last place off.
    std::vector<double> cells(static_cast<std::size_t>(n) * n, 0.0);
    std::size_t at = 3;
    const auto next = [&]() -> double {
        if (at >= size) {
            return 0.0;
        }
        const std::uint8_t b = data[at++];
        if ((b & 0x80) == 0 || at + 8 > size) {
            return (b & 0x7F) / 16.0 - 2.0;
        }
        double value = 0;
        std::memcpy(&value, data + at, 8);
        at += 8;
        return std::isfinite(value) ? value : 0.0;
    };
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = i + 1; j < n; ++j) {
            const double w = next();
            const std::uint8_t twist = at < size ? data[at++] : 0;
            cells[i * n + j] = w;
            cells[j * n + i] = twist % 5 == 0 ? std::nextafter(w, 10.0) : twist % 7 == 0 ? w + 1 : w;
        }
    }
    const GraphRead alone = readMatrix(cells, n, rule);
    EdgeRule sweep = rule;
    sweep.candidatesOnly = true;
    const GraphRead candidates = readMatrix(cells, n, sweep);
    if (alone.ok != candidates.ok || alone.reason != candidates.reason) {
        std::abort();  // one rule for a value alone and a sweep's
    }
    if (alone.ok) {
        std::size_t ties = 0;
        const Graph atValue = graphAtValue(candidates, rule, rule.value, ties);
        if (atValue.edges != alone.graph.edges || ties != alone.cutoffTies) {
            std::abort();
        }
    }
    return 0;
}
