// Cases too slow for the quick suite; tools/test-all runs them.
#include <gtest/gtest.h>

#include <fstream>

#include "workspace.h"

namespace fs = std::filesystem;

TEST(BadInput, AHundredThousandNetworks) {
    Workspace w;
    const int networks = 100000;
    for (int k = 0; k < networks; ++k) {
        const std::string net = "sub-" + std::to_string(k);
        std::ofstream(w.data / (net + "_lambda.txt")) << "2\n";
        std::ofstream(w.data / (net + "_gamma.txt")) << k << "\n";
    }
    const fs::path out = w.root.path / "out.txt";
    ToolSetup setup;
    setup.stdoutPath = out.string();
    setup.timeoutSeconds = 600;
    const ToolRun run = runTool({"data"}, w.root.path.string(), setup);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string text = readFile(out);
    EXPECT_EQ(text.substr(0, counts(networks, networks).size()), counts(networks, networks));
    EXPECT_EQ(text.substr(text.size() - kClosing.size()), kClosing);
    for (const int k : {0, 1, 77777, networks - 1}) {
        EXPECT_EQ(readFile(w.data / ("sub-" + std::to_string(k) + "_smallWorld.txt")),
                  std::to_string(k / 2) + (k % 2 == 1 ? ".5\n" : "\n"));
    }
}

