// numpy's .npy files (np.save): version 1 to 3, a 2-D array (one network)
// or a 3-D one (subjects x n x n, one network per slice) of booleans,
// integers or floats in either byte order, C or Fortran order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/graph.h"
#include "graphio/graphfile.h"

namespace smallworld::graphio {

inline constexpr std::string_view kNpyMagic{"\x93NUMPY", 6};

struct NpyHeader {
    bool ok = false;
    std::string reason;       // why the array is no graph's
    std::size_t dataOffset = 0;
    char kind = 'f';          // 'b' boolean, 'i' signed, 'u' unsigned, 'f' float
    std::size_t itemSize = 8;
    bool bigEndian = false;
    bool fortranOrder = false;
    std::uint64_t slices = 0;  // 0 for a 2-D array
    std::uint64_t nodes = 0;
    std::uint64_t dataBytes = 0;  // of every cell of every slice
    bool complete = false;    // the bytes given held the whole header
};

// The header of a .npy file from its first bytes (complete is false when
// more are needed).
NpyHeader parseNpyHeader(std::string_view bytes);

// The graph of the matrix, or of a 3-D array's slice, read in pieces.
// Why a file of size bytes is not the array its header describes: it ends
// before the last cell, or holds bytes after it; "" when it is.
std::string npyExtentProblem(const NpyHeader& header, std::uint64_t size);

// The matrix (of a stack, slice's); with size, the file's, which must be
// the header's promise exactly.
GraphRead readNpyMatrix(const ReadPieces& pieces, const EdgeRule& rule, std::uint64_t slice,
                        std::optional<std::uint64_t> size = std::nullopt);

}  // namespace smallworld::graphio
