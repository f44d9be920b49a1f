/*
 * Guards the process, then passes the command line to runCommand and returns its result as the
 * exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "os.h"

int main(int argc, char** argv) {
    smallworld::os::guardProcess();
    std::vector<std::string> arguments = smallworld::os::commandLine(argc, argv);
    std::vector<char*> utf8Argv;
    // The pointers refer into arguments, which must stay unchanged meanwhile.
    for (std::string& argument : arguments) {
        utf8Argv.push_back(argument.data());
    }
    utf8Argv.push_back(nullptr);
    return smallworld::runCommand(static_cast<int>(arguments.size()), utf8Argv.data(), std::cout, std::cerr);
}
