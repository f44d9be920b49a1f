/*
 * Decodes a .npy array as its bytes arrive and feeds the cells to a MatrixBuilder, without holding
 * the matrix. readNpyMatrix retries parseNpyHeader on the growing start of the file until the
 * header is complete, then checks the slice and the file's size, starts the builder and passes on
 * the remaining bytes. Its two lambdas share the header, the builder, the counters and the problem
 * text; a refusal is left in one of these and turned into the read's reason at the end. elementAt
 * relies on the element types the header parser lets through.
 */
#include "graphio/npyfile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphio/matrixbuilder.h"

namespace smallworld::graphio {
namespace {

// A refusal is marked complete so that the caller stops gathering bytes: complete without ok means
// refused, not complete means more bytes are needed.
NpyHeader badHeader(std::string reason) {
    NpyHeader header;
    header.complete = true;
    header.reason = ".npy: " + std::move(reason);
    return header;
}

// The text of a key's value in the header's dictionary.
std::string_view valueOf(std::string_view dictionary, std::string_view key) {
    // The quotes are part of the search, so a key does not match inside a longer word. Values keep
    // their delimiters: from {'descr': '<f8', 'shape': (3, 3), } come '<f8' with its quotes and
    // (3, 3) with its parentheses.
    const std::size_t at = dictionary.find("'" + std::string(key) + "'");
    if (at == std::string_view::npos) {
        return {};
    }
    std::size_t start = dictionary.find(':', at);
    if (start == std::string_view::npos) {
        return {};
    }
    ++start;
    while (start < dictionary.size() && dictionary[start] == ' ') {
        ++start;
    }
    if (start == dictionary.size()) {
        return {};
    }
    // A tuple runs to its parenthesis because it holds commas itself. If the closing mark is
    // missing, npos + 1 is 0 and end - start wraps to a huge count, which substr cuts off at the
    // end of the text.
    const std::size_t end = dictionary[start] == '(' ? dictionary.find(')', start) + 1
                            : dictionary[start] == '\'' ? dictionary.find('\'', start + 1) + 1
                                                        : dictionary.find_first_of(",}", start);
    return dictionary.substr(start, end - start);
}

// One element as a double.
double elementAt(const unsigned char* bytes, const NpyHeader& header) {
    // The bytes are first put lowest first and then joined by shifts, so the result does not
    // depend on the machine's own byte order. Big-endian 01 02 becomes 02 01 and then 0x0102,
    // which is 258. The buffer suffices because the header admits no element over 8 bytes.
    unsigned char ordered[8] = {};
    for (std::size_t k = 0; k < header.itemSize; ++k) {
        ordered[k] = header.bigEndian ? bytes[header.itemSize - 1 - k] : bytes[k];
    }
    std::uint64_t bits = 0;
    for (std::size_t k = header.itemSize; k-- > 0;) {
        bits = bits << 8 | ordered[k];
    }
    switch (header.kind) {
    case 'b':
    case 'u':
        // Integers beyond 2^53 are rounded to the nearest double.
        return static_cast<double>(bits);
    case 'i': {
        // Extends the sign: the value is moved to the top of 64 bits and shifted back as a signed
        // number. The one-byte FF is shifted by 56 both ways and comes out as -1; eight-byte
        // integers shift by 0.
        const unsigned shift = static_cast<unsigned>(64 - 8 * header.itemSize);
        return static_cast<double>(static_cast<std::int64_t>(bits << shift) >> shift);
    }
    default:
        break;
    }
    // Only floats get this far. memcpy takes over the bit pattern without reading an integer
    // through a float pointer.
    if (header.itemSize == 4) {
        float value = 0;
        const auto narrow = static_cast<std::uint32_t>(bits);
        std::memcpy(&value, &narrow, 4);
        return static_cast<double>(value);
    }
    double value = 0;
    std::memcpy(&value, &bits, 8);
    return value;
}

}  // namespace

NpyHeader parseNpyHeader(std::string_view bytes) {
    NpyHeader header;
    // Too short to hold the version and the length field. The header returned is not complete,
    // which asks for more bytes and is no refusal.
    if (bytes.size() < 10) {
        return header;
    }
    // Goes through unsigned char because a plain char may be signed, and a byte from 0x80 up would
    // turn into a huge size.
    const auto byte = [&](std::size_t k) { return static_cast<std::size_t>(static_cast<unsigned char>(bytes[k])); };
    const std::size_t major = byte(6);
    if (major < 1 || major > 3) {
        return badHeader("version " + std::to_string(major) + " is not one of 1 to 3");
    }
    // The length is stored lowest byte first: 76 00 in hex is 118, so the data begin at 10 + 118 =
    // 128. From version 2 on the field has four bytes, and the text starts two bytes later.
    std::size_t length = byte(8) | byte(9) << 8;
    std::size_t start = 10;
    if (major >= 2) {
        if (bytes.size() < 12) {
            return header;
        }
        length |= byte(10) << 16 | byte(11) << 24;
        start = 12;
    }
    if (bytes.size() < start + length) {
        return header;
    }
    const std::string_view dictionary = bytes.substr(start, length);
    header.complete = true;
    header.dataOffset = start + length;
    const std::string_view descr = valueOf(dictionary, "descr");
    // The shortest usable value, such as '<f8' with its quotes, has 5 characters. A structured
    // type starts with a bracket and is refused here.
    if (descr.size() < 5 || descr.front() != '\'') {
        return badHeader("not an array of numbers (descr " + std::string(descr) + ")");
    }
    // Any other mark is read as little-endian; for one-byte elements the order makes no
    // difference.
    header.bigEndian = descr[1] == '>';
    header.kind = descr[2];
    // Takes what lies between the kind and the closing quote: "8" from '<f8'. Text without digits
    // gives 0, which the test below refuses.
    header.itemSize = static_cast<std::size_t>(std::atoi(std::string(descr.substr(3, descr.size() - 4)).c_str()));
    const bool known = (header.kind == 'b' && header.itemSize == 1) ||
                       ((header.kind == 'i' || header.kind == 'u') &&
                        (header.itemSize == 1 || header.itemSize == 2 || header.itemSize == 4 || header.itemSize == 8)) ||
                       (header.kind == 'f' && (header.itemSize == 4 || header.itemSize == 8));
    if (!known) {
        return badHeader("elements of type " + std::string(descr) +
                         ", not booleans, integers or 32- or 64-bit floats");
    }
    header.fortranOrder = valueOf(dictionary, "fortran_order") == "True";
    std::string_view shape = valueOf(dictionary, "shape");
    std::vector<std::uint64_t> sizes;
    for (std::size_t k = 0; k < shape.size();) {
        if (shape[k] >= '0' && shape[k] <= '9') {
            std::uint64_t size = 0;
            while (k < shape.size() && shape[k] >= '0' && shape[k] <= '9') {
                const auto digit = static_cast<std::uint64_t>(shape[k++] - '0');
                // Tested before multiplying, since a wrapped size could look like a small, valid
                // one.
                if (size > (UINT64_MAX - digit) / 10) {
                    return badHeader("an array of shape " + std::string(shape) + ", beyond 64 bits");
                }
                size = size * 10 + digit;
            }
            sizes.push_back(size);
        } else {
            ++k;
        }
    }
    // Anything but two or three sizes fails here, so sizes.back() below has an element to return.
    // A stack of no subjects is refused as well, since 0 slices stands for a single matrix.
    const bool square = (sizes.size() == 2 && sizes[0] == sizes[1]) ||
                        (sizes.size() == 3 && sizes[1] == sizes[2] && sizes[0] > 0);
    if (!square) {
        return badHeader("an array of shape " + std::string(shape) +
                         ", not a square matrix (n, n) or a stack of them (subjects, n, n)");
    }
    // In Fortran order the subject index runs fastest, so one subject's cells lie scattered and
    // skipping whole slices would not reach them.
    if (sizes.size() == 3 && header.fortranOrder) {
        return badHeader("a stack of matrices in Fortran order (np.save(np.ascontiguousarray(a)) writes it in C order)");
    }
    // The builder counts nodes in 32 bits; this bound makes the later narrowing lossless.
    if (sizes.back() == 0 || sizes.back() > 0xFFFFFFFFu) {
        return badHeader("a matrix of " + std::to_string(sizes.back()) + " nodes");
    }
    header.slices = sizes.size() == 3 ? sizes[0] : 0;
    header.nodes = sizes.back();
    // Its data's bytes, which must fit 64 bits (n * n does: n < 2^32).
    const std::uint64_t cells = header.nodes * header.nodes;
    const std::uint64_t matrices = std::max<std::uint64_t>(header.slices, 1);
    // Divides the limit instead of multiplying the sizes, as the product itself could wrap. Ten
    // 100 x 100 matrices of 8-byte floats come to 800000 bytes.
    if (cells > UINT64_MAX / header.itemSize / matrices) {
        return badHeader("an array of shape " + std::string(shape) + ", beyond 64 bits of bytes");
    }
    header.dataBytes = cells * header.itemSize * matrices;
    header.ok = true;
    return header;
}

std::string npyExtentProblem(const NpyHeader& header, std::uint64_t size) {
    // Needs a header that parsed as ok. A 3 x 3 matrix of 8-byte floats after a 128-byte header
    // expects 200 bytes; a file of 180 holds 52 of data, so 6 of 9 cells.
    const std::uint64_t expected = header.dataOffset + header.dataBytes;
    if (size < expected) {
        // A file that ends inside the header holds no cells; without the test the unsigned
        // difference would wrap.
        const std::uint64_t held = size > header.dataOffset ? (size - header.dataOffset) / header.itemSize : 0;
        return ".npy: the file ends after " + std::to_string(held) + " of " +
               std::to_string(header.dataBytes / header.itemSize) + " cells";
    }
    if (size > expected) {
        return ".npy: " + std::to_string(size - expected) +
               " bytes after the array's last cell (a second array saved into the file, or bytes of no array)";
    }
    return {};
}

GraphRead readNpyMatrix(const ReadPieces& pieces, const EdgeRule& rule, std::uint64_t slice,
                        std::optional<std::uint64_t> size) {
    GraphRead read;
    std::string start;  // the bytes up to the end of the header
    NpyHeader header;
    const auto nodes = [&] { return static_cast<std::uint32_t>(header.nodes); };
    MatrixBuilder builder;
    std::uint64_t skip = 0;  // bytes of the slices before this one
    std::uint64_t cells = 0;
    unsigned char carry[8];
    std::size_t carried = 0;
    std::string problem;
    // Returns true to ask for another piece, and false once the matrix is full or a cell is
    // refused. It can be called with pieces of any length, as all its progress is kept outside.
    const auto takeElements = [&](std::string_view bytes) {
        std::size_t k = 0;
        while (k < bytes.size() && cells < header.nodes * header.nodes) {
            if (skip > 0) {
                // Passes over as much of the piece as belongs to earlier slices in one step; the
                // rest of skip waits for the next piece.
                const std::uint64_t skipped = std::min<std::uint64_t>(skip, bytes.size() - k);
                skip -= skipped;
                k += static_cast<std::size_t>(skipped);
                continue;
            }
            // An element may be cut by the end of a piece: with 3 of its 8 bytes here, the other 5
            // are taken from the next piece before it is decoded.
            carry[carried++] = static_cast<unsigned char>(bytes[k++]);
            if (carried < header.itemSize) {
                continue;
            }
            carried = 0;
            const double weight = elementAt(carry, header);
            // In Fortran order the cells come column by column: the
            // transpose's rows, whose pattern is the same when symmetric.
            const auto i = static_cast<std::uint32_t>(cells / header.nodes);
            // Of 3 nodes, cell 7 counted from 0 is row 2, column 1.
            const auto j = static_cast<std::uint32_t>(cells % header.nodes);
            problem = addCell(builder, i, j, weight);
            if (!problem.empty()) {
                // addCell's text names no place, so it is added here, counted from 1. For Fortran
                // order the two indices are swapped back to those of the stored array.
                if (problem == "a NaN weight") {
                    problem = ".npy: row " + std::to_string((header.fortranOrder ? j : i) + 1) + ", column " +
                              std::to_string((header.fortranOrder ? i : j) + 1) + ": a NaN weight";
                }
                return false;
            }
            ++cells;
        }
        return cells < header.nodes * header.nodes;
    };
    std::string reason;
    const bool readAll = pieces(
        [&](std::string_view piece) {
            if (!header.complete) {
                // Each piece is appended and the header parsed again from the beginning, so it may
                // be split anywhere.
                start.append(piece);
                header = parseNpyHeader(start);
                if (!header.complete) {
                    return true;
                }
                if (!header.ok) {
                    return false;
                }
                // Slices count from 0: a stack of 10 has 0 to 9. Clearing ok sends the message out
                // by the same way as a header's own refusal.
                if (header.slices > 0 && slice >= header.slices) {
                    header.ok = false;
                    header.reason = ".npy: no slice " + std::to_string(slice) + " in " + std::to_string(header.slices);
                    return false;
                }
                // The file's size against the header's promise, before the
                // header's numbers size anything.
                if (size) {
                    if (std::string extent = npyExtentProblem(header, *size); !extent.empty()) {
                        header.ok = false;
                        header.reason = std::move(extent);
                        return false;
                    }
                }
                // A Fortran-order matrix comes as its transpose's rows: its
                // arcs run from the columns.
                EdgeRule ruled = rule;
                // The inequality works as an exclusive or: Fortran order turns a directed rule's
                // arcs round, and turns them back if columns were already the sources. An
                // undirected rule passes unchanged.
                ruled.columnsAsSources = rule.columnsAsSources != (rule.directed && header.fortranOrder);
                builder = startMatrix(nodes(), ruled);
                // Slice 2 of 100-node matrices of 8-byte floats skips 2 * 10000 * 8 = 160000
                // bytes. In a stack this cannot overflow, as it is less than dataBytes.
                skip = slice * header.nodes * header.nodes * header.itemSize;
                // The piece that completed the header may hold the first cells too, so whatever
                // follows the header in start is taken at once.
                return takeElements(std::string_view(start).substr(header.dataOffset));
            }
            return takeElements(piece);
        },
        reason);
    // The checks go from the outermost cause inward: later ones use the header's numbers, which
    // mean something only once it is complete and ok.
    if (!readAll) {
        read.reason = reason;
    } else if (!header.complete) {
        read.reason = ".npy: the header is cut short";
    } else if (!header.ok) {
        read.reason = header.reason;
    } else if (!problem.empty()) {
        read.reason = problem;
    } else if (cells < header.nodes * header.nodes) {
        // Still needed after the check of the file's size, because that size is optional.
        read.reason = ".npy: the file ends after " + std::to_string(cells) + " of " +
                      std::to_string(header.nodes * header.nodes) + " cells";
    } else {
        // Set before finishMatrix, which clears it again if the density keeps too few edges for a
        // spanning tree.
        read.ok = true;
        finishMatrix(builder, read);
    }
    return read;
}

}  // namespace smallworld::graphio
