#include "ratios/usage.h"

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
           "Options (before the first DATA_DIR; -- ends them):\n"
           "  --suffix SUFFIX       graph files end in SUFFIX (default _graph.txt)\n"
           "  --format matrix|edges the graph files' format (default matrix)\n"
           "  --delimiter auto|tab|comma|semicolon|space\n"
           "                        what separates fields (default auto: the first\n"
           "                        data line's tab, else semicolon, else comma, else blanks)\n"
           "  --labels auto|none|rows|columns|both\n"
           "                        where a matrix's node labels are (default auto:\n"
           "                        decided where the file is unambiguous)\n"
           "  --header              an edge list's first line is a header\n"
           "  --variable NAME       the matrix to read of a .mat file that holds several\n"
           "  --threshold T         an edge is a weight above T (default: any non-zero)\n"
           "  --density D           an edge is one of the strongest D * n(n-1)/2 weights\n"
           "  --density-ties column|row\n"
           "                        which of the pairs tied at the density's cutoff\n"
           "                        come first (default column: the Brain Connectivity\n"
           "                        Toolbox's order)\n"
           "  --absolute            use |w| (signed correlation matrices)\n"
           "  --clustering local|transitivity\n"
           "                        C is the mean local clustering (default) or the\n"
           "                        global transitivity (what networkx's sigma uses)\n"
           "  --largest-component   analyse a disconnected network's largest component\n"
           "                        instead of refusing it\n"
           "  --references N        random references per network (default 100)\n"
           "  --swaps S             swaps made per edge for each reference (default 10),\n"
           "                        at most 1000 trials a swap\n"
           "  --seed S              the seed of every reference's random stream (default 1)\n"
           "  -j, --jobs N          threads (default: every core)\n"
           "  -k, --keep-going      compute the other networks when one is refused\n"
           "  --shard K/N           compute only the networks of shard K of N (by a hash\n"
           "                        of the name), for a cluster's job array\n"
           "  --merge-tables OUT TABLE...\n"
           "                        join the shards' tables into the one table a single\n"
           "                        run would have written\n"
           "  --table FILE          one tab-separated row per graph file: its measures,\n"
           "                        the references' means and standard deviations,\n"
           "                        gamma, lambda, sigma, settings and status\n"
           "  -h, --help            print this text\n"
           "  --version             print the version\n"
           "\n"
           "Exit status: 0 every network's files written; 1 no data directory, none with a\n"
           "graph file, an output that would replace a graph file, or a bad command line;\n"
           "2 a network refused; 3 a file not written.\n"
        << std::flush;
}

void printRatiosVersion(std::ostream& out) {
    out << "smallworld-ratios " SMALLWORLD_VERSION "\n" << std::flush;
}

}  // namespace smallworld::ratios
