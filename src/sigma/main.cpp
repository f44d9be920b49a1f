/*
 * Prepares the process, rebuilds its arguments and returns runCommand's result as the exit status.
 */
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "common/os.h"
#include "sigma/cli.h"

int main(int argc, char** argv) {
    smallworld::os::guardProcess();
    std::vector<std::string> arguments = smallworld::os::commandLine(argc, argv);
    // The extra slot stays null, as at the end of argv; the pointers borrow from arguments.
    std::vector<char*> utf8Argv(arguments.size() + 1, nullptr);
    std::transform(arguments.begin(), arguments.end(), utf8Argv.begin(),
                   [](std::string& argument) { return argument.data(); });
    return smallworld::runCommand(static_cast<int>(arguments.size()), utf8Argv.data(), std::cout, std::cerr);
}
