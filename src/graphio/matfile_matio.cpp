// .mat files through libmatio.
#include <matio.h>

#include <cmath>
#include <cstdint>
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

// Why the variable is no square matrix this reader takes, or "".
std::string unfit(const matvar_t& variable) {
    if (variable.class_type == MAT_C_SPARSE) {
        return "a sparse matrix (full(" + std::string(variable.name) + ") before saving makes it one this reads)";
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

}  // namespace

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
            others += (others.empty() ? "" : "; ") + std::string(info->name) + ": " + problem;
        }
        if (!wanted.empty() && wanted == info->name) {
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
        if (variable == nullptr || variable->data == nullptr) {
            read = refused("variable " + name + " cannot be read");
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
