/*
 * Turns kept references into the contents of a file, either a tab-separated edge list or a stack
 * of matrices in numpy's binary format, each built whole in memory and returned as a string. Both
 * writers take the references in the order given and pass every node through networkNode, so the
 * two forms number the nodes alike. The binary writer lays down the header first and then fills
 * cells at offsets computed from it.
 */
#include "graphio/referencefiles.h"

#include <cstring>

#include "common/numformat.h"
#include "common/table_text.h"

namespace smallworld::graphio {
namespace {

// An empty original means that the reference already uses the network's numbers; otherwise u must
// be below original.size(), as nothing checks it here.
std::uint32_t networkNode(const std::vector<std::uint32_t>& original, std::uint32_t u) {
    return original.empty() ? u : original[u];
}

// numpy's header: the dictionary padded with blanks to a line end that
// makes the data start at a multiple of 64 bytes.
std::string npyHeader(const char* descr, std::size_t count, std::uint32_t nodes) {
    std::string dict = std::string("{'descr': '") + descr + "', 'fortran_order': False, 'shape': (" +
                       std::to_string(count) + ", " + std::to_string(nodes) + ", " + std::to_string(nodes) + "), }";
    constexpr std::size_t kPrefix = 10;  // magic, version, header length
    // Rounds prefix, dictionary and newline up to a multiple of 64, then takes the prefix off
    // again. A dictionary of 65 characters gives (10 + 65 + 1 + 63) / 64 * 64 = 128, so it grows
    // to 118: 52 blanks and the newline.
    const std::size_t padded = (kPrefix + dict.size() + 1 + 63) / 64 * 64 - kPrefix;
    dict.append(padded - dict.size() - 1, ' ');
    dict += '\n';
    // The length 8 is given because the last version byte is zero, which would otherwise end the
    // string early.
    std::string header("\x93NUMPY\x01\x00", 8);
    // The dictionary's length goes into two bytes, the low one first, and counts the blanks and
    // the newline too.
    header += static_cast<char>(dict.size() & 0xff);
    header += static_cast<char>(dict.size() >> 8);
    return header + dict;
}

// A double's bytes, least significant first, whatever the machine's order.
void putLittleEndian(char* at, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int b = 0; b < 8; ++b) {
        at[b] = static_cast<char>((bits >> (8 * b)) & 0xff);
    }
}

}  // namespace

const char* referencesSuffix(ReferenceFormat format) {
    return format == ReferenceFormat::Npy ? "_references.npy" : "_references.txt";
}

std::string referencesText(const std::vector<engine::KeptReference>& references,
                           const std::vector<std::uint32_t>& original, const std::vector<std::string>& labels) {
    // The first reference decides for all: if it has weights, each later one needs a weight for
    // every edge, since weights[k] is read unchecked.
    const bool weighted = !references.empty() && !references.front().weights.empty();
    std::string text = weighted ? "kind\treference\tsource\ttarget\tweight\n" : "kind\treference\tsource\ttarget\n";
    const auto name = [&](std::uint32_t u) {
        const std::uint32_t node = networkNode(original, u);
        return node < labels.size() ? labels[node] : std::to_string(node);
    };
    std::size_t randoms = 0;
    std::size_t lattices = 0;
    for (const engine::KeptReference& reference : references) {
        // Each kind has its own counter, so random, lattice, random are numbered 0, 0, 1.
        const std::string head = std::string(reference.lattice ? "lattice\t" : "random\t") +
                                 std::to_string(reference.lattice ? lattices++ : randoms++) + '\t';
        for (std::size_t k = 0; k < reference.edges.size(); ++k) {
            text += head;
            appendTableField(text, name(reference.edges[k].first));  // quoted as the table quotes a label
            text += '\t';
            appendTableField(text, name(reference.edges[k].second));
            if (weighted) {
                text += '\t';
                text += shortestNumber(reference.weights[k]);
            }
            text += '\n';
        }
    }
    return text;
}

std::uint64_t referencesNpyBytes(std::size_t count, std::uint32_t nodes, bool weighted) {
    // Widening count first makes every multiplication run in 64 bits. The header's bytes are not
    // counted.
    return std::uint64_t{count} * nodes * nodes * (weighted ? 8u : 1u);
}

std::string referencesNpy(const std::vector<engine::KeptReference>& references,
                          const std::vector<std::uint32_t>& original, std::uint32_t nodes, bool weighted,
                          bool directed) {
    std::string bytes = npyHeader(weighted ? "<f8" : "|u1", references.size(), nodes);
    const std::size_t start = bytes.size();
    const std::size_t cell = weighted ? 8 : 1;
    const std::size_t matrix = std::size_t{nodes} * nodes * cell;
    // The zero fill is what marks absent edges, since the loops below write only the cells of
    // edges that exist.
    bytes.resize(start + references.size() * matrix, '\0');
    for (std::size_t r = 0; r < references.size(); ++r) {
        char* base = bytes.data() + start + r * matrix;
        const engine::KeptReference& reference = references[r];
        for (std::size_t k = 0; k < reference.edges.size(); ++k) {
            const std::size_t u = networkNode(original, reference.edges[k].first);
            const std::size_t v = networkNode(original, reference.edges[k].second);
            // An undirected edge is written at (u, v) and again at (v, u), which keeps the matrix
            // symmetric; an arc is written once, source as row.
            for (int side = 0; side < (directed ? 1 : 2); ++side) {
                const std::size_t i = side == 0 ? u : v;
                const std::size_t j = side == 0 ? v : u;
                char* at = base + (i * nodes + j) * cell;
                if (weighted) {
                    putLittleEndian(at, reference.weights[k]);
                } else {
                    *at = 1;
                }
            }
        }
    }
    return bytes;
}

}  // namespace smallworld::graphio
