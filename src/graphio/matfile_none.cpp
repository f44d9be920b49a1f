// Builds without libmatio: a .mat file is refused with what to do instead.
#include "graphio/matfile.h"

namespace smallworld::graphio {

GraphRead readMatMatrix(const std::string&, const std::string&, const EdgeRule&) {
    GraphRead read;
    read.reason = ".mat: this build reads no MATLAB files; save the matrix as text (writematrix) or as .npy";
    return read;
}

std::string matShapeProblem(const MatHeads&) {
    return {};
}

}  // namespace smallworld::graphio
