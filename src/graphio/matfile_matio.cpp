// .mat files through libmatio.
#include <matio.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "graphio/matfile.h"
#include "graphio/matrixbuilder.h"

namespace smallworld::graphio {
namespace {

GraphRead refused(std::string reason) {
    GraphRead read;
    read.reason = ".mat: " + std::move(reason);
    return read;
}

// A variable's name; a damaged file's may be missing.
std::string nameOf(const matvar_t& variable) {
    return variable.name != nullptr ? std::string(variable.name) : std::string("(no name)");
}

// The bytes of one element of a numeric class, as the library holds them.
std::size_t elementSize(matio_classes type) {
    switch (type) {
    case MAT_C_INT8:
    case MAT_C_UINT8: return 1;
    case MAT_C_INT16:
    case MAT_C_UINT16: return 2;
    case MAT_C_SINGLE:
    case MAT_C_INT32:
    case MAT_C_UINT32: return 4;
    default: return 8;
    }
}

// Why the variable is no square matrix this reader takes, or "".
std::string unfit(const matvar_t& variable) {
    if (variable.name == nullptr) {
        return "a variable without a name (a damaged file?)";
    }
    if (variable.class_type == MAT_C_SPARSE) {
        return "a sparse matrix (full(" + nameOf(variable) + ") before saving makes it one this reads)";
    }
    if (variable.class_type == MAT_C_CELL) {
        return "a cell array, not a matrix of numbers";
    }
    if (variable.class_type == MAT_C_STRUCT) {
        return "a struct, not a matrix of numbers";
    }
    if (variable.class_type < MAT_C_DOUBLE || variable.class_type > MAT_C_UINT64) {
        return "not an array of numbers";
    }
    if (variable.isComplex != 0) {
        return "complex numbers";
    }
    if (variable.rank != 2 || variable.dims[0] != variable.dims[1] || variable.dims[0] == 0) {
        std::string shape;
        for (int k = 0; k < variable.rank; ++k) {
            shape += (k > 0 ? " x " : "") + std::to_string(variable.dims[k]);
        }
        return "an array of " + shape + ", not a square matrix";
    }
    return {};
}

double elementAt(const matvar_t& variable, std::size_t k) {
    switch (variable.class_type) {
    case MAT_C_SINGLE:
        return static_cast<double>(static_cast<const float*>(variable.data)[k]);
    case MAT_C_INT8:
        return static_cast<const std::int8_t*>(variable.data)[k];
    case MAT_C_UINT8:
        return static_cast<const std::uint8_t*>(variable.data)[k];
    case MAT_C_INT16:
        return static_cast<const std::int16_t*>(variable.data)[k];
    case MAT_C_UINT16:
        return static_cast<const std::uint16_t*>(variable.data)[k];
    case MAT_C_INT32:
        return static_cast<const std::int32_t*>(variable.data)[k];
    case MAT_C_UINT32:
        return static_cast<const std::uint32_t*>(variable.data)[k];
    case MAT_C_INT64:
        return static_cast<double>(static_cast<const std::int64_t*>(variable.data)[k]);
    case MAT_C_UINT64:
        return static_cast<double>(static_cast<const std::uint64_t*>(variable.data)[k]);
    default:
        return static_cast<const double*>(variable.data)[k];
    }
}

// The tag of an element at at: its type and byte count, and where its
// data begins (a small element holds up to 4 bytes in its tag's second
// word). False where the bytes end first.
struct Tag {
    std::uint32_t type = 0;
    std::uint32_t bytes = 0;
    std::size_t data = 0;  // where its data begin
    std::size_t next = 0;  // where the next element begins
};
std::uint32_t wordAt(std::string_view bytes, std::size_t at, bool bigEndian) {
    std::uint32_t value = 0;
    for (std::size_t b = 0; b < 4; ++b) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + (bigEndian ? b : 3 - b)]);
    }
    return value;
}
bool readTag(std::string_view bytes, std::size_t at, bool bigEndian, Tag& tag) {
    const auto word = [&](std::size_t k) { return wordAt(bytes, k, bigEndian); };
    if (at + 8 > bytes.size()) {
        return false;
    }
    const std::uint32_t first = word(at);
    if (first >> 16 != 0) {
        tag = Tag{first & 0xFFFF, first >> 16, at + 4, at + 8};
    } else {
        tag = Tag{first, word(at + 4), at + 8, at + 8 + (std::uint64_t{word(at + 4)} + 7) / 8 * 8};
    }
    return true;
}

// The first bytes of a compressed variable, inflated (at most kMatHeadBytes).
std::string inflated(const std::string& compressed) {
    std::string out(kMatHeadBytes, '\0');
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return {};
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_SYNC_FLUSH);
    out.resize(out.size() - stream.avail_out);
    inflateEnd(&stream);
    return out;
}

// Why one variable's shape is more than bytes of data can hold, or "".
// Every element of an array takes a byte at least (MATLAB may keep whole
// doubles as bytes), of a cell or struct array 8 (a tag each); a sparse
// matrix a byte at least for each column's start.
std::string shapeProblem(std::string_view matrix, std::uint64_t bytes, bool bigEndian) {
    Tag flags;
    Tag dims;
    const std::string pastEnd = "has parts that run past its " + std::to_string(bytes) + " bytes";
    if (!readTag(matrix, 0, bigEndian, flags) || flags.data + 4 > matrix.size()) {
        return {};  // too short to tell: the library's own checks answer
    }
    if (flags.next > bytes) {
        return pastEnd;
    }
    // The library takes the flags as 8 bytes whatever their tag says, and
    // the dimensions' tag where those end.
    if (flags.type != MAT_T_UINT32 || flags.bytes != 8) {
        return "has array flags of " + std::to_string(flags.bytes) + " bytes, not 8";
    }
    if (!readTag(matrix, flags.next, bigEndian, dims)) {
        return {};
    }
    if (dims.data + std::uint64_t{dims.bytes} > bytes) {
        return pastEnd;
    }
    // The library takes 4 bytes a dimension and finds the name after them
    // by that count: a count of another kind would put the name elsewhere.
    if (dims.bytes % 4 != 0 || dims.bytes < 8) {
        return "has dimensions of " + std::to_string(dims.bytes) + " bytes, not 4 for each of two or more";
    }
    // The name after them, which the library reads whole.
    Tag name;
    if (readTag(matrix, dims.next, bigEndian, name) && name.data + std::uint64_t{name.bytes} > bytes) {
        return pastEnd;
    }
    if (dims.data + dims.bytes > matrix.size()) {
        return {};
    }
    const auto at = [&](std::size_t k) { return wordAt(matrix, k, bigEndian); };
    const std::uint32_t type = at(flags.data) & 0xFF;
    std::uint64_t elements = 1;
    std::uint64_t columns = 0;
    std::string shape;
    for (std::size_t k = 0; k + 4 <= dims.bytes; k += 4) {
        const std::uint32_t extent = at(dims.data + k);
        columns = k == 4 ? extent : columns;
        shape += (k > 0 ? " x " : "") + std::to_string(extent);
        const bool overflows = extent != 0 && elements > std::numeric_limits<std::uint64_t>::max() / extent;
        elements = overflows ? std::numeric_limits<std::uint64_t>::max() : elements * extent;
    }
    const bool container = type == MAT_C_CELL || type == MAT_C_STRUCT || type == MAT_C_OBJECT;
    const std::uint64_t needed = type == MAT_C_SPARSE ? columns : elements;
    const std::uint64_t perElement = container ? 8 : 1;
    if (needed > bytes / perElement) {
        return "says it holds an array of " + shape + " in " + std::to_string(bytes) + " bytes";
    }
    return {};
}

}  // namespace

std::string matShapeProblem(const MatHeads& heads) {
    for (std::size_t k = 0; k < heads.variables.size(); ++k) {
        const MatVariableHead& variable = heads.variables[k];
        std::string problem;
        if (variable.type == MAT_T_MATRIX) {
            problem = shapeProblem(variable.first, variable.bytes, heads.bigEndian);
        } else if (variable.type == MAT_T_COMPRESSED) {
            // deflate makes at most about 1032 bytes of one
            const std::string matrix = inflated(variable.first);
            Tag inner;
            if (readTag(matrix, 0, heads.bigEndian, inner) && inner.type == MAT_T_MATRIX) {
                problem = inner.bytes / 1032 > variable.bytes
                              ? "is compressed to " + std::to_string(variable.bytes) + " bytes but says it holds " +
                                    std::to_string(inner.bytes)
                              : shapeProblem(std::string_view(matrix).substr(inner.data), inner.bytes, heads.bigEndian);
            }
        }
        if (!problem.empty()) {
            return ".mat: variable " + std::to_string(k + 1) + " " + problem + ": a damaged file";
        }
    }
    return {};
}

GraphRead readMatMatrix(const std::string& path, const std::string& wanted, const EdgeRule& rule) {
    mat_t* file = Mat_Open(path.c_str(), MAT_ACC_RDONLY);
    if (file == nullptr) {
        return refused("not a MATLAB file the library can open");
    }
    // The square matrices it holds, to pick one when none is named.
    std::vector<std::string> square;
    std::string others;  // the variables that are no square matrix, and why
    std::string wantedProblem = "no variable of that name";
    while (matvar_t* info = Mat_VarReadNextInfo(file)) {
        const std::string problem = unfit(*info);
        if (problem.empty()) {
            square.emplace_back(info->name);
        } else {
            others += (others.empty() ? "" : "; ") + nameOf(*info) + ": " + problem;
        }
        if (!wanted.empty() && info->name != nullptr && wanted == info->name) {
            wantedProblem = problem;
        }
        Mat_VarFree(info);
    }
    std::string name = wanted;
    GraphRead read;
    if (!wanted.empty() && !wantedProblem.empty()) {
        read = refused("variable " + wanted + ": " + wantedProblem);
    } else if (wanted.empty() && square.size() != 1) {
        std::string names;
        for (const std::string& each : square) {
            names += (names.empty() ? "" : ", ") + each;
        }
        read = refused(square.empty() ? "no square matrix in the file" + (others.empty() ? "" : " (" + others + ")")
                                      : "several square matrices (" + names + ")");
        if (!square.empty()) {
            read.hint = ReadHint::WhichVariable;
        }
    } else {
        if (name.empty()) {
            name = square[0];
        }
        matvar_t* variable = Mat_VarRead(file, name.c_str());
        // The library trusts a damaged file's shape: its data must hold n x n
        // elements of its class, and n a node count.
        const auto holdsMatrix = [](const matvar_t& v) {
            const std::size_t n = v.rank == 2 ? v.dims[0] : 0;
            const std::size_t size = elementSize(v.class_type);
            return v.data != nullptr && v.rank == 2 && v.dims[0] == v.dims[1] && n > 0 && n <= UINT32_MAX &&
                   static_cast<std::size_t>(v.data_size) == size && v.nbytes / size / n >= n;
        };
        if (variable == nullptr || !unfit(*variable).empty() || !holdsMatrix(*variable)) {
            read = refused("variable " + name + " cannot be read (its data do not match its shape: a damaged file?)");
        } else {
            const std::size_t n = variable->dims[0];
            MatrixBuilder builder = startMatrix(static_cast<std::uint32_t>(n), rule);
            // MATLAB keeps a matrix column by column: cell (i, j) at i + j n.
            std::string problem;
            for (std::size_t i = 0; i < n && problem.empty(); ++i) {
                for (std::size_t j = 0; j < n && problem.empty(); ++j) {
                    problem = addCell(builder, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j),
                                      elementAt(*variable, i + j * n));
                    if (problem == "a NaN weight") {
                        problem = "variable " + name + ", row " + std::to_string(i + 1) + ", column " +
                                  std::to_string(j + 1) + ": a NaN weight";
                    }
                }
            }
            if (problem.empty()) {
                read.ok = true;
                finishMatrix(builder, read);
            } else {
                read = refused(problem);
            }
        }
        if (variable != nullptr) {
            Mat_VarFree(variable);
        }
    }
    Mat_Close(file);
    return read;
}

}  // namespace smallworld::graphio
