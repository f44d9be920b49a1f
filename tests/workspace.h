// Fixtures for the tests that run the built tool: a working directory with a
// data directory in it, and the texts the tool prints.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_tool.h"
#include "temp_dir.h"

inline const std::string kLackLambda =
    "Lack lambda files. Please run lambda algorithm before executing small world algorithm.\n";
inline const std::string kLackGamma =
    "Lack gamma files. Please run gamma algorithm before executing small world algorithm.\n";
inline const std::string kTableHead =
    "\nConclude each result as the table view:\n File       small world property \n";
inline const std::string kClosing =
    "Already save each result to the corresponding file with .txt format...\n";

// What an early stop adds on standard error after the failure's line.
inline std::string stopLine(const std::string& path) {
    return "smallworld: stopped at " + path +
           "; no result file was written (--keep-going evaluates the other pairs)\n";
}

inline std::string counts(int lambdas, int gammas) {
    return std::to_string(lambdas) + " files within lambda value to be processed.\n" +
           std::to_string(gammas) + " files within gamma value to be processed.\nMatching....\n";
}

// A working directory holding the data directory "data".
struct Workspace {
    TempDir root;
    std::filesystem::path data = root.path / "data";

    Workspace() { std::filesystem::create_directory(data); }

    void pair(const std::string& net, const std::string& lambda, const std::string& gamma) {
        writeFile(data / (net + "_lambda.txt"), lambda);
        writeFile(data / (net + "_gamma.txt"), gamma);
    }
    ToolRun run(std::vector<std::string> args = {"data"}, const std::string& stdoutPath = "") const {
        return runTool(args, root.path.string(), stdoutPath);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(data)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
};

// Compares text with an expectation line by line; an expected line that ends
// in '*' takes any rest of the line, but not none: after ": ", the system's
// reason, whose text differs from one platform to another.
inline ::testing::AssertionResult linesMatch(const std::string& text, const std::string& expected) {
    std::size_t at = 0;
    std::size_t from = 0;
    while (from < expected.size()) {
        const std::size_t end = expected.find('\n', from);
        const std::string line = expected.substr(from, end - from);
        const std::size_t textEnd = text.find('\n', at);
        if (textEnd == std::string::npos) {
            return ::testing::AssertionFailure() << "missing line \"" << line << "\" in:\n" << text;
        }
        const std::string got = text.substr(at, textEnd - at);
        const bool anyReason = !line.empty() && line.back() == '*';
        const std::string head = anyReason ? line.substr(0, line.size() - 1) : line;
        const bool same = anyReason ? got.size() > head.size() && got.compare(0, head.size(), head) == 0
                                    : got == line;
        if (!same) {
            return ::testing::AssertionFailure() << "line \"" << got << "\" is not \"" << line
                                                 << "\" in:\n" << text;
        }
        at = textEnd + 1;
        from = end == std::string::npos ? expected.size() : end + 1;
    }
    if (at != text.size()) {
        return ::testing::AssertionFailure() << "more than expected: \"" << text.substr(at) << "\"";
    }
    return ::testing::AssertionSuccess();
}

inline std::string joined(const std::string& dir, const std::string& name) {
    return dir + toolSeparator() + name;
}

inline std::string heading(const std::string& dir, const std::string& net) {
    return "\ncalculating small world property for " + joined(dir, net + "_lambda.txt") + " and " +
           joined(dir, net + "_gamma.txt") + " ...\n";
}

#ifdef SMALLWORLD_FAULTS_LIB
// The tool with the fault library preloaded to break the calls that faults
// names (see tests/faults.cpp).
inline ToolSetup withFaults(const std::string& faults) {
    ToolSetup setup;
    setup.environment = {{"LD_PRELOAD", SMALLWORLD_FAULTS_LIB},
                         {"SMALLWORLD_FAULT", faults},
                         {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}};
    return setup;
}
#endif
