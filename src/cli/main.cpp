/*
 * Passes the arguments after the program name to runEval and exits with its code.
 */
#include <iostream>

#include "EvalCommands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return beamlab::cli::runEval(args, std::cout, std::cerr);
}
