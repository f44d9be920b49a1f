#include "sigma/usage.h"

#ifndef SMALLWORLD_VERSION
#define SMALLWORLD_VERSION "unknown"
#endif

namespace smallworld {

void printUsage(std::ostream& out) {
    out << "Usage: smallworld [OPTION]... DATA_DIR...\n"
           "       smallworld -h | --help | --version\n"
           "\n"
           "Computes the small-world coefficient sigma = gamma / lambda of every network\n"
           "whose lambda and gamma files an analysis pipeline left in DATA_DIR.\n"
           "\n"
           "Reads   DATA_DIR/<net>_lambda.txt   one number: the path length ratio, lambda\n"
           "        DATA_DIR/<net>_gamma.txt    one number: the clustering ratio, gamma\n"
           "        (a decimal number in the C locale, or inf, infinity or nan in any case;\n"
           "        UTF-8 or UTF-16 with a byte-order mark; 1,5 is refused as a decimal comma)\n"
           "Writes  DATA_DIR/<stem>_smallWorld.txt for each pair: sigma and a line feed,\n"
           "        <stem> being the lambda file's name up to its last underscore\n"
           "\n"
           "A lambda file pairs with the first gamma file, not yet paired, whose name has\n"
           "the same text before its first \"_gamma\" as the lambda file's name has before\n"
           "its first \"_lambda\". Progress, files without a partner and a summary table go\n"
           "to standard output. Several data directories are run one after another.\n"
           "\n"
           "Options (anywhere on the line; -- ends them, what follows is DATA_DIRs):\n"
           "  -k, --keep-going  skip a pair whose file cannot be opened or holds no number\n"
           "                    and evaluate and write all the others\n"
           "  --table FILE      write one tab-separated table of every network of every\n"
           "                    DATA_DIR to FILE: directory, network, lambda, gamma, sigma\n"
           "                    and status (ok, no gamma file, no lambda file, ... )\n"
           "  -h, --help        print this text\n"
           "  --version         print the version\n"
           "\n"
           "Every failure is named on standard error with its reason, as\n"
           "  smallworld: can't open|can't list|can't read a number from|can't write PATH: REASON\n"
           "\n"
           "Exit status (the highest of all DATA_DIRs):\n"
           "  0  every pair evaluated and every result file written\n"
           "  1  DATA_DIR cannot be opened or listed, or an unknown option\n"
           "  2  a lambda or gamma file cannot be opened or holds no number; no result\n"
           "     file is written (with --keep-going: the other pairs' are)\n"
           "  3  a result file, the table or the console output could not be written\n"
           "\n"
           "An interrupted run removes its temporary file; a result file is always\n"
           "whole, old or new. A directory named like an option is reached as ./-k\n"
           "or after --.\n"
        << std::flush;
}

void printVersion(std::ostream& out) {
    out << "smallworld " SMALLWORLD_VERSION "\n" << std::flush;
}

}  // namespace smallworld
