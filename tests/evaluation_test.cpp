/*
 * Calls evaluatePairs directly on small value files and checks both what it returns and what it
 * prints. The fixture writes the files into a temporary directory and keeps the two name lists and
 * the pairs that index them, which the tests pass on with two string streams in place of the
 * console. Covered are the good path, division by zero and the stop at the first unusable file.
 * The last test fixes how paths are joined, since the messages repeat them.
 */
#include "sigma/evaluation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "common/os.h"
#include "temp_dir.h"

using namespace smallworld;

namespace {

// Files, name lists and pairs have to stay in step, so networks are added only through add.
struct Fixture {
    TempDir dir;
    NameList lambdas;
    NameList gammas;
    std::vector<Pair> pairs;

    void add(const std::string& net, const std::string& lambda, const std::string& gamma) {
        lambdas.push_back(net + "_lambda.txt");
        gammas.push_back(net + "_gamma.txt");
        writeFile(dir.path / lambdas.back(), lambda);
        writeFile(dir.path / gammas.back(), gamma);
        // Taken before the new pair goes in. Each call adds one name to both lists and one pair,
        // so the same index fits both sides: the first network gets {0, 0}, the second {1, 1}.
        const auto index = static_cast<std::int32_t>(pairs.size());
        pairs.push_back(Pair{index, index});
    }
    // Joins names as the messages do, so the expected text fits the platform's separator.
    std::string path(const std::string& name) const {
        return os::joinPath(dir.path.string(), name);
    }
};

}  // namespace

TEST(Evaluation, PrintsAHeadingAndSigmaForEachPair) {
    Fixture f;
    f.add("net1", "2.0\r\n", "3.0");
    f.add("net2", "4", "1e-4\n");
    std::ostringstream out;
    std::ostringstream err;
    const EvaluationResult result =
        evaluatePairs(f.dir.path.string(), f.lambdas, f.gammas, f.pairs, out, err);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(err.str(), "");
    // The doubles are compared exactly. This works because 1e-4 / 4 is the same division of the
    // same values as in the evaluation; the printed text rounds it to 2.5e-005.
    EXPECT_EQ(result.sigmaList, (std::vector<double>{1.5, 1e-4 / 4}));
    EXPECT_EQ(out.str(), "\ncalculating small world property for " + f.path("net1_lambda.txt") +
                             " and " + f.path("net1_gamma.txt") +
                             " ...\nSmall world property equals 1.5\n"
                             "\ncalculating small world property for " +
                             f.path("net2_lambda.txt") + " and " + f.path("net2_gamma.txt") +
                             " ...\nSmall world property equals 2.5e-005\n");
}

// A lambda of 0 is no fault: the division follows floating-point rules, the run stays complete,
// and the sign of gamma decides between inf and -inf.
TEST(Evaluation, ZeroLambdaGivesInfinityOrNan) {
    Fixture f;
    f.add("a", "0", "1");
    f.add("b", "0", "-1");
    std::ostringstream out;
    std::ostringstream err;
    const EvaluationResult result = evaluatePairs(f.dir.path.string(), f.lambdas, f.gammas, f.pairs, out, err);
    ASSERT_TRUE(result.complete);
    EXPECT_TRUE(std::isinf(result.sigmaList[0]) && result.sigmaList[0] > 0);
    EXPECT_TRUE(std::isinf(result.sigmaList[1]) && result.sigmaList[1] < 0);
    EXPECT_NE(out.str().find("Small world property equals inf\n"), std::string::npos);
    EXPECT_NE(out.str().find("Small world property equals -inf\n"), std::string::npos);
}

TEST(Evaluation, StopsAtTheFirstFileItCannotUse) {
    struct Case {
        const char* what;
        // Null and "" are different cases: a missing file fails on opening, an empty one on
        // reading its number.
        const char* lambda;  // null: the file is removed
        const char* gamma;
        std::string line;  // the last line, naming the file
        std::string diagnostic;  // on standard error, up to the path
        std::string reason;      // "" for the system's text, which differs by platform
    };
    const std::string cantOpen = "smallworld: can't open ";
    const std::string cantRead = "smallworld: can't read a number from ";
    // Numbers beyond the range of a double are refused on both ends; 1e-999 must not slip through
    // as 0, nor 1e999 as infinity.
    const Case cases[] = {
        {"lambda missing", nullptr, "1", "Can't open\t", cantOpen, ""},
        {"gamma missing", "1", nullptr, "Can't open\t", cantOpen, ""},
        {"lambda holds a word", "word", "1", "Can't read a number from\t", cantRead, "no number"},
        {"gamma is empty", "1", "", "Can't read a number from\t", cantRead, "empty file"},
        {"gamma holds only blanks", "1", " \r\n", "Can't read a number from\t", cantRead, "no number"},
        {"gamma underflows", "1", "1e-999", "Can't read a number from\t", cantRead,
         "number out of range"},
        {"lambda overflows", "1e999", "1", "Can't read a number from\t", cantRead,
         "number out of range"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.add("first", "2", "3");
        // A file meant to be missing is first written empty, so that its name enters the list and
        // the pair exists; it is removed afterwards.
        f.add("second", c.lambda != nullptr ? c.lambda : "", c.gamma != nullptr ? c.gamma : "");
        f.add("third", "1", "1");
        if (c.lambda == nullptr) {
            std::filesystem::remove(f.dir.path / "second_lambda.txt");
        }
        if (c.gamma == nullptr) {
            std::filesystem::remove(f.dir.path / "second_gamma.txt");
        }
        // Tells which file of the second pair the messages must name. The cases not listed here
        // spoil gamma.
        const bool lambdaSide = c.lambda == nullptr || std::string(c.lambda) == "word" ||
                                std::string(c.lambda) == "1e999";
        std::ostringstream out;
        std::ostringstream err;
        const EvaluationResult result =
            evaluatePairs(f.dir.path.string(), f.lambdas, f.gammas, f.pairs, out, err);
        EXPECT_FALSE(result.complete) << c.what;
        // The sigma of the first pair, 3 / 2, is kept, and nothing is added for the failed pair or
        // the one after it.
        EXPECT_EQ(result.sigmaList, std::vector<double>{1.5}) << c.what;
        const std::string named = f.path(lambdaSide ? "second_lambda.txt" : "second_gamma.txt");
        const std::string text = out.str();
        // The failure line comes directly after the heading of the second pair and is the last
        // thing printed.
        const std::string ending = "...\n" + c.line + named + "\n";
        ASSERT_GE(text.size(), ending.size()) << c.what;
        EXPECT_EQ(text.substr(text.size() - ending.size()), ending) << c.what;
        EXPECT_EQ(text.find("third"), std::string::npos) << c.what;
        const std::string said = err.str();
        const std::string prefix = c.diagnostic + named + ": ";
        const std::string stopped = "smallworld: stopped at " + named +
                                    "; no result file was written (--keep-going evaluates the other pairs)\n";
        EXPECT_EQ(said.substr(0, prefix.size()), prefix) << c.what;
        // Ends the test here if the text is too short; the subtraction below would otherwise wrap
        // around, as sizes are unsigned.
        ASSERT_GT(said.size(), prefix.size() + stopped.size()) << c.what;
        EXPECT_EQ(said.substr(said.size() - stopped.size()), stopped) << c.what;
        if (!c.reason.empty()) {
            EXPECT_EQ(said, prefix + c.reason + "\n" + stopped) << c.what;
        }
        // Exactly one line for the diagnostic and one for the stop, also where the system's
        // wording is not compared.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << c.what;
    }
}

TEST(Evaluation, JoinsTheDataDirectoryAsTyped) {
    const std::string sep(1, os::kPathSeparator);
    EXPECT_EQ(os::joinPath("data", "n_lambda.txt"), "data" + sep + "n_lambda.txt");
    // A separator typed by the user is kept and a second one added. Dropping it would change the
    // paths in the headings and messages.
    EXPECT_EQ(os::joinPath("data" + sep, "n_lambda.txt"), "data" + sep + sep + "n_lambda.txt");
}
