// The working data of one run: each phase takes what it needs of it and
// returns what it makes; the run driver holds it all until the run ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace smallworld {

// Exit statuses of the tool.
enum ExitStatus : int {
    kExitComplete = 0,      // every pair evaluated and every result file written
    kExitNoDirectory = 1,   // the data directory cannot be opened
    kExitStopped = 2,       // a lambda or gamma file of a pair cannot be opened or read
    kExitNotWritten = 3,    // the run completed, but some output could not be written
};

// Names of lambda files and gamma files, without directory, in the order the
// directory listing delivered them; a name's position is its index.
using NameList = std::vector<std::string>;

// Result stems of the pairs, in pair order: views into the lambda list, which
// outlives them.
using StemList = std::vector<std::string_view>;

struct ScanResult {
    NameList lambdaList;
    NameList gammaList;
    int listError;  // 0, or the errno of a listing that failed part-way
};

// One lambda file paired with the gamma file of the same network.
struct Pair {
    std::int32_t lambdaIndex;
    std::int32_t gammaIndex;
};

// Pairs in increasing lambda index, and the files left without a partner,
// each in increasing index.
struct PairingResult {
    std::vector<Pair> pairList;
    std::vector<std::int32_t> unmatchedLambda;
    std::vector<std::int32_t> unmatchedGamma;
};

// What became of one pair in the evaluation.
enum class PairStatus : std::uint8_t {
    Evaluated,
    LambdaCantOpen,
    GammaCantOpen,
    LambdaNoNumber,
    GammaNoNumber,
    NotEvaluated,  // after the pair that stopped the evaluation
};

// One pair's values; a value not read is NaN, with its flag false.
struct PairOutcome {
    PairStatus status;
    bool hasLambda;
    bool hasGamma;
    double lambda;
    double gamma;
};

// sigma = gamma / lambda of every pair evaluated, in pair order; the outcome
// of every pair of the pair list; complete is false when the evaluation
// stopped early at a file it could not open or read, and failures counts the
// pairs that could not be evaluated.
struct EvaluationResult {
    std::vector<double> sigmaList;
    std::vector<PairOutcome> outcomeList;
    bool complete;
    std::size_t failures;
};

}  // namespace smallworld
