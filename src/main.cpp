#include <iostream>

#include "cli.h"
#include "os.h"

int main(int argc, char** argv) {
    smallworld::os::guardProcess();
    return smallworld::runCommand(argc, argv, std::cout, std::cerr);
}
