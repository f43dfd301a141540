/*
 * Passes the arguments after the program's name to App::Main, returning its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"

int main(int argc, char** argv) {
    return app::App::Main(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
