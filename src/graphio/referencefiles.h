// A network's references as files, for measuring other quantities on the
// same nulls: one tab-separated edge list of them all, or one .npy stack of
// their matrices, which numpy, MATLAB's readers and this program read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/network.h"
#include "engine/rules.h"

namespace smallworld::graphio {

enum class ReferenceFormat { Edges, Npy };
inline constexpr engine::Named<ReferenceFormat> kReferenceFormatNames[] = {{"edges", ReferenceFormat::Edges},
                                                                           {"npy", ReferenceFormat::Npy}};

// The file's name after the network's: "_references.txt" or "_references.npy".
const char* referencesSuffix(ReferenceFormat format);

// "kind\treference\tsource\ttarget" (and "\tweight" when the references
// carry weights), then a line an edge: kind "random" or "lattice",
// reference the stream number within its kind from 0, the nodes by
// labels[node] where labels name every node of the network, else by number
// from 0. A reference of a prepared graph maps its node u to original[u]
// (all of them when original is empty).
std::string referencesText(const std::vector<engine::KeptReference>& references,
                           const std::vector<std::uint32_t>& original, const std::vector<std::string>& labels);

// The size of referencesNpy's file for count references of a network of
// nodes nodes: count x nodes x nodes cells of one byte, or eight weighted.
std::uint64_t referencesNpyBytes(std::size_t count, std::uint32_t nodes, bool weighted);

// A version 1.0 .npy array of shape (references, nodes, nodes), nodes being
// the network's (nodes outside the prepared graph have no edges): 0/1
// unsigned bytes ('|u1'), or the weights as little-endian doubles ('<f8'),
// each matrix symmetric with a zero diagonal, or of a directed graph's
// arcs row to column.
std::string referencesNpy(const std::vector<engine::KeptReference>& references,
                          const std::vector<std::uint32_t>& original, std::uint32_t nodes, bool weighted,
                          bool directed = false);

}  // namespace smallworld::graphio
