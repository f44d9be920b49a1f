/*
 * Checks how lambda and gamma files are paired by key, the part of the name before the first
 * marker of their kind, and how files left over are reported. Results are indices into the two
 * input lists: pairs in lambda order, and leftovers of each kind in list order. Small cases have
 * their answers written out; random and large lists are compared with nestedPairing, which serves
 * as the reference.
 */
#include "sigma/pairing.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "nested_pairing.h"

using namespace smallworld;

// Each kind looks for its own marker only, so "_lambda" stays in a gamma key. A name that starts
// with the marker has an empty key, and a name without one is its own key.
TEST(PairingKey, EndsAtTheFirstMarker) {
    EXPECT_EQ(lambdaPairingKey("a_lambda_b_lambda.txt"), "a");
    EXPECT_EQ(gammaPairingKey("a_lambda_b_gamma.txt"), "a_lambda_b");
    EXPECT_EQ(lambdaPairingKey("_lambda_lambda.txt"), "");
    EXPECT_EQ(gammaPairingKey("x_gamma_lambda.txt"), "x");
    EXPECT_EQ(lambdaPairingKey("nomarker"), "nomarker");
}

// Each file is used at most once, and a lambda file takes the first free gamma file of its key. In
// the last case the keys are a, a, a against a, b, a: lambda 0 takes gamma 0, lambda 1 takes gamma
// 2, and lambda 2 and gamma 1 are left.
TEST(Pairing, DecidesPairsByKeyInLambdaOrder) {
    struct Case {
        const char* what;
        NameList lambdas;
        NameList gammas;
        std::vector<std::pair<int, int>> pairs;
        std::vector<std::int32_t> unmatchedLambda;
        std::vector<std::int32_t> unmatchedGamma;
    };
    const Case cases[] = {
        {"every file has a partner", {"a_lambda.txt", "b_lambda.txt"}, {"a_gamma.txt", "b_gamma.txt"},
         {{0, 0}, {1, 1}}, {}, {}},
        {"pairs follow the lambda order", {"b_lambda.txt", "a_lambda.txt"}, {"a_gamma.txt", "b_gamma.txt"},
         {{0, 1}, {1, 0}}, {}, {}},
        {"first lambda file of a key wins", {"a_lambda.txt", "a_lambda_x_lambda.txt"}, {"a_gamma.txt"},
         {{0, 0}}, {1}, {}},
        {"first gamma file of a key wins", {"a_lambda.txt"}, {"a_gamma.txt", "a_gamma_x_gamma.txt"},
         {{0, 0}}, {}, {1}},
        {"key ends at the first marker", {"a_lambda_b_lambda.txt"}, {"a_lambda_b_gamma.txt", "a_gamma.txt"},
         {{0, 1}}, {}, {0}},
        {"keys are case-sensitive", {"Sub01_lambda.txt"}, {"sub01_gamma.txt"}, {}, {0}, {0}},
        {"a lambda marker one letter short is part of the key", {"a_lambdx_lambda.txt"}, {"a_gamma.txt"},
         {}, {0}, {0}},
        {"a gamma marker one letter short is part of the key", {"a_lambda.txt"}, {"a_gammx_gamma.txt"},
         {}, {0}, {0}},
        {"empty keys pair", {"_lambda_x_lambda.txt"}, {"_gamma_gamma.txt"}, {{0, 0}}, {}, {}},
        {"no gamma files", {"a_lambda.txt", "b_lambda.txt"}, {}, {}, {0, 1}, {}},
        {"no lambda files", {}, {"a_gamma.txt", "b_gamma.txt"}, {}, {}, {0, 1}},
        {"no files", {}, {}, {}, {}, {}},
        {"shared keys take one each", {"a_lambda.txt", "a_lambda_2_lambda.txt", "a_lambda_3_lambda.txt"},
         {"a_gamma.txt", "b_gamma.txt", "a_gamma_2_gamma.txt"}, {{0, 0}, {1, 2}}, {2}, {1}},
    };
    // The case's description goes with every check, since the line number alone wouldn't tell
    // which row failed.
    for (const Case& c : cases) {
        const PairingResult result = pairFiles(c.lambdas, c.gammas);
        EXPECT_EQ(pairsOf(result), c.pairs) << c.what;
        EXPECT_EQ(result.unmatchedLambda, c.unmatchedLambda) << c.what;
        EXPECT_EQ(result.unmatchedGamma, c.unmatchedGamma) << c.what;
    }
}

TEST(Pairing, EqualsTheNestedFirstMatchScanOnRandomLists) {
    std::mt19937 random(20261211);
    // Few and short pieces make equal keys frequent. Some hold a marker themselves, so a name may
    // be cut earlier than at the ending added below, and "A" beside "a" tests case.
    const char* const pieces[] = {"", "a", "b", "A", "_lambda", "_gamma", "_", "x_lambda", "a_gamma"};
    // About one key in four starts with a number below 3000, which gives the long lists more
    // distinct keys. Up to two pieces follow, so a key may also be empty.
    auto randomKey = [&] {
        std::string key = random() % 4 == 0 ? std::to_string(random() % 3000) : "";
        const int length = static_cast<int>(random() % 3);
        for (int k = 0; k < length; ++k) {
            key += pieces[random() % std::size(pieces)];
        }
        return key;
    };
    for (int round = 0; round < 2010; ++round) {
        // Mostly short lists; a few long ones.
        const std::size_t most = round < 2000 ? 12 : 20000;
        NameList lambdas(random() % most);
        NameList gammas(random() % most);
        for (auto& name : lambdas) {
            name = randomKey() + "_lambda.txt";
        }
        for (auto& name : gammas) {
            name = randomKey() + "_gamma.txt";
        }
        const PairingResult expected = nestedPairing(lambdas, gammas);
        const PairingResult actual = pairFiles(lambdas, gammas);
        // Asserts rather than expects, so the first round that differs ends the test.
        ASSERT_EQ(pairsOf(actual), pairsOf(expected)) << "round " << round;
        ASSERT_EQ(actual.unmatchedLambda, expected.unmatchedLambda) << "round " << round;
        ASSERT_EQ(actual.unmatchedGamma, expected.unmatchedGamma) << "round " << round;
    }
}

TEST(Pairing, ManyDistinctKeysWithFilesLeftOnBothSides) {
    // Sizes around powers of two, where tables grow; every network has a
    // pair but for one lambda file and one gamma file of their own.
    for (const int networks : {15, 16, 17, 1023, 1024, 1025, 2048, 4096, 10000}) {
        NameList lambdas;
        NameList gammas;
        for (int k = 0; k < networks; ++k) {
            lambdas.push_back("sub-" + std::to_string(k) + "_lambda.txt");
            // 7919 is prime and divides none of these sizes, so the product's remainder takes each
            // number below networks exactly once and every network gets its gamma file, in another
            // order. With 15 networks the numbers run 0, 14, 13 and so on. A size that is a
            // multiple of 7919 would break this.
            gammas.push_back("sub-" + std::to_string((k * 7919) % networks) + "_gamma.txt");
        }
        // Put in the middle, it moves the later lambda files up by one, so indices must still be
        // right after a file without a partner. With 15 networks it sits at index 7, while the
        // extra gamma file, added last, sits at index 15.
        lambdas.insert(lambdas.begin() + networks / 2, "only-lambda_lambda.txt");
        gammas.push_back("only-gamma_gamma.txt");
        const PairingResult expected = nestedPairing(lambdas, gammas);
        const PairingResult actual = pairFiles(lambdas, gammas);
        EXPECT_EQ(actual.pairList.size(), static_cast<std::size_t>(networks)) << networks;
        EXPECT_EQ(pairsOf(actual), pairsOf(expected)) << networks;
        EXPECT_EQ(actual.unmatchedLambda, std::vector<std::int32_t>{networks / 2}) << networks;
        EXPECT_EQ(actual.unmatchedGamma, std::vector<std::int32_t>{networks}) << networks;
    }
}

// The gamma files are listed in reverse, so lambda file k belongs with gamma file 999 - k; for 200
// that is 799. A mix-up of the two indices would show.
TEST(Pairing, HoldsFarMoreThan128FilesOfEachKind) {
    NameList lambdas;
    NameList gammas;
    for (int k = 0; k < 1000; ++k) {
        lambdas.push_back("n" + std::to_string(k) + "_lambda.txt");
        gammas.push_back("n" + std::to_string(999 - k) + "_gamma.txt");
    }
    const PairingResult result = pairFiles(lambdas, gammas);
    ASSERT_EQ(result.pairList.size(), 1000u);
    EXPECT_EQ(result.pairList[999].lambdaIndex, 999);
    EXPECT_EQ(result.pairList[999].gammaIndex, 0);
    EXPECT_EQ(result.pairList[200].gammaIndex, 799);
}

// Only b has a partner. Each kind gets its own count and its own numbering from 1, in list order,
// and the whole text is compared, spaces included.
TEST(UnmatchedReport, NamesTheFilesLeftWithoutAPartner) {
    const NameList lambdas{"a_lambda.txt", "b_lambda.txt", "c_lambda.txt", "d_lambda.txt"};
    const NameList gammas{"z_gamma.txt", "b_gamma.txt"};
    std::ostringstream out;
    reportUnmatched(pairFiles(lambdas, gammas), lambdas, gammas, out);
    EXPECT_EQ(out.str(),
              "3 files within lambda value can't be used to calculate the small world property "
              "because of default corresponding clustering coefficient ratio(gamma value) files\n"
              " These files are as follows:\n"
              "No.1  name: a_lambda.txt  \n"
              "No.2  name: c_lambda.txt  \n"
              "No.3  name: d_lambda.txt  \n"
              "1 files within gamma value can't be used to calculate the small world property "
              "because of default corresponding  characteristic length path(lambda value) files\n"
              " These files are as follows:\n"
              "No.1  name:  z_gamma.txt  \n");

    std::ostringstream none;
    // With nothing left over on either side, not even the headings are written.
    reportUnmatched(pairFiles({"a_lambda.txt"}, {"a_gamma.txt"}), {"a_lambda.txt"}, {"a_gamma.txt"}, none);
    EXPECT_EQ(none.str(), "");
}
