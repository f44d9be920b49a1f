// MATLAB .mat files: read through libmatio (version 5 and, where the
// library has HDF5, 7.3) in builds that have it; refused by name in those
// that do not (the Windows programs).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphio/graphfile.h"

namespace smallworld::graphio {

// Whether a file's first bytes are a .mat file's header text ("MATLAB 5.0
// MAT-file, ...", "MATLAB 7.3 MAT-file, ...").
inline bool isMatFile(std::string_view head) {
    return head.rfind("MATLAB ", 0) == 0 && head.substr(0, 32).find("MAT-file") != std::string_view::npos;
}

// Whether a file's first bytes are a version 4 .mat file's first variable
// (MATLAB's save -v4, scipy's format='4'): no header text, but a type
// code, the shape, a flag for imaginary parts and a name.
bool isMat4File(std::string_view head);

// Why a version 4 .mat file of size bytes is cut short, or holds bytes
// after its last variable; "" when each variable fits it exactly.
std::string mat4ExtentProblem(const ReadPieces& pieces, std::uint64_t size);

// The start of a version 5 variable's element, for matShapeProblem.
struct MatVariableHead {
    std::uint32_t type = 0;   // 14 a matrix, 15 a compressed one
    std::uint64_t bytes = 0;  // of its data, as its tag says
    std::string first;        // its first data bytes (kMatHeadBytes at most)
};
inline constexpr std::size_t kMatHeadBytes = 4096;
struct MatHeads {
    bool bigEndian = false;
    std::vector<MatVariableHead> variables;
};

// Why a version 5 (or 7) .mat file of size bytes is cut short: a variable
// whose element runs past the end ("" when each fits, and for a 7.3 file,
// which is HDF5's). The library fills what is missing with zeros, so that a
// cut file would pass for a whole one. heads, when given, receives the
// start of each variable.
std::string matExtentProblem(const ReadPieces& pieces, std::uint64_t size, MatHeads* heads = nullptr);

// Why a variable's shape is more than its bytes can hold (a damaged file,
// for which the library would ask for gigabytes), or "". Builds without
// libmatio (and zlib) read no .mat file and say "".
std::string matShapeProblem(const MatHeads& heads);

// The graph of the square matrix named variable in the .mat file at path
// (the only square matrix in it when variable is empty).
GraphRead readMatMatrix(const std::string& path, const std::string& variable, const EdgeRule& rule);

}  // namespace smallworld::graphio
