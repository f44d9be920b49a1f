#include "ratios/usage.h"

#include <string>

#include "ratios/options.h"

#ifndef SMALLWORLD_VERSION
#define SMALLWORLD_VERSION "unknown"
#endif

namespace smallworld::ratios {

void printRatiosUsage(std::ostream& out) {
    out << "Usage: smallworld-ratios [OPTION]... DATA_DIR...\n"
           "       smallworld-ratios --merge-tables OUT TABLE...\n"
           "       smallworld-ratios -h | --help | --version\n"
           "\n"
           "Computes each network's small-world ratios from its graph file in DATA_DIR:\n"
           "gamma = C / mean C_rand and lambda = L / mean L_rand, against random\n"
           "references with the same degrees that stay connected, and writes\n"
           "DATA_DIR/<net>_gamma.txt and DATA_DIR/<net>_lambda.txt for smallworld.\n"
           "\n"
           "Reads   DATA_DIR/<net>_graph.txt: an adjacency matrix (blanks, tabs, commas or\n"
           "        semicolons; # comments; optional row and column labels) or an edge\n"
           "        list (u v or u v w per line); a numpy .npy array or a MATLAB .mat\n"
           "        file, known by their first bytes (a stack of matrices in a .npy file\n"
           "        is one network a slice)\n"
           "\n"
           "Options (anywhere on the line; -- ends them, what follows is DATA_DIRs):\n";
    // Each option's names and value in a column of 24, its help beside and
    // under it; names too wide for the column stand on a line of their own.
    constexpr std::size_t kColumn = 24;
    for (const Option& option : ratiosOptions()) {
        std::string names = "  " + (*option.shortName != '\0' ? std::string(option.shortName) + ", " : std::string()) +
                            option.name + (*option.value != '\0' ? " " + std::string(option.value) : std::string());
        names = names.size() < kColumn ? names + std::string(kColumn - names.size(), ' ')
                                       : names + "\n" + std::string(kColumn, ' ');
        std::string help = option.help;
        for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1 + kColumn)) {
            help.insert(at + 1, kColumn, ' ');
        }
        out << names << help << '\n';
    }
    out << "\n"
           "Exit status: 0 every network's files written; 1 no data directory, none with a\n"
           "graph file, an output that would replace a graph file, or a bad command line;\n"
           "2 a network refused; 3 a file not written.\n"
        << std::flush;
}

void printRatiosVersion(std::ostream& out) {
    out << "smallworld-ratios " SMALLWORLD_VERSION "\n" << std::flush;
}

}  // namespace smallworld::ratios
