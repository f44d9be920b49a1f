// The extent of a .mat file's variables, walked from their tags: the same
// whether or not the build reads .mat files.
#include <algorithm>
#include <cstdint>
#include <string>

#include "graphio/matfile.h"

namespace smallworld::graphio {

std::string matExtentProblem(const ReadPieces& pieces, std::uint64_t size, MatHeads* heads) {
    // A version 5 file: a 128-byte header, whose bytes 124-125 are the
    // version (0x0100; 0x0200 is 7.3, HDF5) and 126-127 the byte order
    // ("IM" as written on a little-endian machine), then one element a
    // variable: a tag of type and byte count (4 bytes each), its data, and
    // for an uncompressed matrix (type 14) padding to 8 bytes.
    constexpr std::uint64_t kHeader = 128;
    std::string header;
    std::uint64_t offset = 0;        // of the bytes taken so far
    std::uint64_t element = kHeader;  // where the next element's tag begins
    std::string tag;
    bool bigEndian = false;
    bool hdf5 = false;
    std::size_t variables = 0;
    std::string problem;
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(tag[at + (bigEndian ? k : 3 - k)]));
            value = value << 8 | byte;
        }
        return value;
    };
    std::string reason;
    pieces(
        [&](std::string_view piece) {
            for (std::size_t k = 0; k < piece.size(); ++k, ++offset) {
                if (offset >= kHeader && offset < element) {  // inside a variable: on to the next tag
                    if (heads != nullptr && heads->variables.back().first.size() < kMatHeadBytes) {
                        heads->variables.back().first += piece[k];
                        continue;
                    }
                    const std::uint64_t skip = std::min<std::uint64_t>(element - offset, piece.size() - k) - 1;
                    k += static_cast<std::size_t>(skip);
                    offset += skip;
                    continue;
                }
                if (offset < kHeader) {
                    header += piece[k];
                    if (offset + 1 == kHeader) {
                        bigEndian = header[126] == 'M' && header[127] == 'I';
                        hdf5 = static_cast<unsigned char>(header[bigEndian ? 125 : 124]) == 0x00 &&
                               static_cast<unsigned char>(header[bigEndian ? 124 : 125]) == 0x02;
                        if (hdf5) {
                            return false;
                        }
                    }
                    continue;
                }
                if (offset >= element && offset < element + 8) {
                    tag += piece[k];
                    if (tag.size() == 8) {
                        const std::uint32_t type = word(0);
                        std::uint64_t bytes = word(4);
                        if (type == 14) {
                            bytes = (bytes + 7) / 8 * 8;
                        }
                        ++variables;
                        if (element + 8 + bytes > size) {
                            problem = ".mat: the file ends inside variable " + std::to_string(variables) + ", after " +
                                      std::to_string(size - element - 8) + " of its " + std::to_string(bytes) +
                                      " bytes";
                            return false;
                        }
                        element += 8 + bytes;
                        tag.clear();
                        if (heads != nullptr) {
                            heads->bigEndian = bigEndian;
                            heads->variables.push_back(MatVariableHead{type, word(4), {}});
                        }
                    }
                }
            }
            return true;
        },
        reason);
    if (problem.empty() && !hdf5 && offset >= kHeader && element < size && element + 8 > size) {
        problem = ".mat: the file ends inside a variable's tag";
    }
    if (problem.empty() && offset < kHeader && size < kHeader) {
        problem = ".mat: the file ends inside its header";
    }
    return problem;
}

namespace {

// A version 4 variable's header: five 32-bit integers in the byte order
// its type code says (thousands digit 0: little-endian, 1: big-endian).
struct Mat4Header {
    bool ok = false;
    std::uint32_t nameLength = 0;  // with its closing NUL
    std::uint64_t bytes = 0;       // of the header, the name and the data
};

Mat4Header mat4Header(std::string_view at) {
    Mat4Header header;
    if (at.size() < 20) {
        return header;
    }
    const auto word = [&](std::size_t k, bool big) {
        std::uint32_t value = 0;
        for (std::size_t b = 0; b < 4; ++b) {
            value = value << 8 | static_cast<unsigned char>(at[4 * k + (big ? b : 3 - b)]);
        }
        return value;
    };
    for (const bool big : {false, true}) {
        const std::uint32_t type = word(0, big);
        const std::uint32_t rows = word(1, big);
        const std::uint32_t columns = word(2, big);
        const std::uint32_t imaginary = word(3, big);
        const std::uint32_t name = word(4, big);
        const std::uint32_t machine = type / 1000;
        const std::uint32_t precision = type / 10 % 10;
        if (machine != (big ? 1u : 0u) || type / 100 % 10 != 0 || precision > 5 || type % 10 > 2 || imaginary > 1 ||
            name < 2 || name > 64) {
            continue;
        }
        static const std::uint64_t sizes[] = {8, 4, 4, 2, 2, 1};
        header.ok = true;
        header.nameLength = name;
        header.bytes = 20 + std::uint64_t{name} + std::uint64_t{rows} * columns * sizes[precision] * (1 + imaginary);
        return header;
    }
    return header;
}

}  // namespace

bool isMat4File(std::string_view head) {
    const Mat4Header header = mat4Header(head);
    if (!header.ok) {
        return false;
    }
    // Its name: printable, ending in a NUL where its length says.
    const std::uint32_t length = header.nameLength;
    if (20 + length > head.size()) {
        return false;
    }
    for (std::size_t k = 20; k + 1 < 20 + length; ++k) {
        if (head[k] < 0x21 || head[k] > 0x7E) {
            return false;
        }
    }
    return head[20 + length - 1] == '\0';
}

std::string mat4ExtentProblem(const ReadPieces& pieces, std::uint64_t size) {
    // Each variable's header read where the one before ends.
    std::uint64_t offset = 0;
    std::uint64_t next = 0;
    std::string header;
    std::size_t variables = 0;
    std::string problem;
    std::string reason;
    pieces(
        [&](std::string_view piece) {
            for (std::size_t k = 0; k < piece.size();) {
                if (offset < next) {
                    const std::uint64_t skip = std::min<std::uint64_t>(next - offset, piece.size() - k);
                    k += static_cast<std::size_t>(skip);
                    offset += skip;
                    continue;
                }
                header += piece[k++];
                ++offset;
                if (header.size() == 20) {
                    const Mat4Header variable = mat4Header(header);
                    ++variables;
                    if (!variable.ok) {
                        problem = ".mat: variable " + std::to_string(variables) + " of a version 4 file has no "
                                  "header this reader knows";
                        return false;
                    }
                    if (next + variable.bytes > size) {
                        problem = ".mat: the file ends inside variable " + std::to_string(variables) + ", after " +
                                  std::to_string(size - next) + " of its " + std::to_string(variable.bytes) + " bytes";
                        return false;
                    }
                    next += variable.bytes;
                    header.clear();
                }
            }
            return true;
        },
        reason);
    if (problem.empty() && !header.empty()) {
        problem = ".mat: " + std::to_string(header.size()) + " bytes after the last variable";
    }
    return problem;
}

}  // namespace smallworld::graphio
