// Splitting a study over independent tasks (a cluster's job array) and
// joining their tables again.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace smallworld::ratios {

// Shard K of N (1-based) of a study.
struct Shard {
    std::uint32_t index = 1;
    std::uint32_t count = 1;
};

// Whether the network of the data directory (as given) belongs to the
// shard: by the 64-bit FNV-1a hash of the directory and the name, the same
// on every run, platform and directory order.
bool inShard(std::string_view directory, std::string_view network, const Shard& shard);

// Reads "K/N" with 1 <= K <= N <= 1000000.
bool parseShard(std::string_view text, Shard& shard);

// The rows of the tables joined in the order one run would have written
// them: by data directory and, within one, by network name, byte for byte.
// Every table must have the same heading, every row its fields, every row
// the same settings (references, swaps, seed, clustering, edge rule,
// format, version), and no network may be in two of them; false with
// reason otherwise.
bool mergeTables(const std::vector<std::string>& tables, std::string& merged, std::string& reason);

}  // namespace smallworld::ratios
