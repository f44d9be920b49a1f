// The random numbers of the references: one stream per reference, made from
// the seed, the network's name and the reference's index, so that a
// reference is the same whatever the thread, the order of the work or the
// platform. xoshiro256** seeded through SplitMix64; integers below a bound
// by Lemire's multiply-and-reject, never a library distribution (their
// output differs between standard libraries).
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <string_view>

namespace smallworld::engine {

struct RandomStream {
    std::uint64_t state[4];
};

inline std::uint64_t splitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// 64-bit FNV-1a of the bytes of text.
inline std::uint64_t hashName(std::string_view text) {
    return std::accumulate(text.begin(), text.end(), std::uint64_t{0xCBF29CE484222325ULL},
                           [](std::uint64_t hash, char c) { return (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL; });
}

// Reference number reference of the network whose identity (a hash of its
// graph) is given, under seed.
inline RandomStream referenceStream(std::uint64_t seed, std::uint64_t network, std::uint64_t reference) {
    std::uint64_t x = seed;
    x = splitMix64(x) ^ network;
    x = splitMix64(x) ^ reference;
    RandomStream stream{};
    std::generate(std::begin(stream.state), std::end(stream.state), [&] { return splitMix64(x); });
    return stream;
}

inline RandomStream referenceStream(std::uint64_t seed, std::string_view network, std::uint64_t reference) {
    return referenceStream(seed, hashName(network), reference);
}

inline std::uint64_t nextRandom(RandomStream& r) {
    std::uint64_t* s = r.state;
    const auto rotate = [](std::uint64_t v, int k) { return (v << k) | (v >> (64 - k)); };
    const std::uint64_t result = rotate(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotate(s[3], 45);
    return result;
}

// Uniform in [0, bound), bound > 0.
inline std::uint32_t randomBelow(RandomStream& r, std::uint32_t bound) {
    std::uint64_t product = (nextRandom(r) >> 32) * bound;
    auto low = static_cast<std::uint32_t>(product);
    if (low < bound) {
        const std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
        while (low < threshold) {
            product = (nextRandom(r) >> 32) * bound;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

}  // namespace smallworld::engine
