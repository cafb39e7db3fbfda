// Skyhop: climb an endless column of footholds.
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/GameOptions.h"

// The program name is dropped before parsing. A bad command line returns 64 with the reason on
// stderr, help returns 0, and otherwise RunGame's result is the exit code.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ParseGameOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "skyhop: %s\n%s", error.c_str(), GameUsage());
        return 64;
    }
    if (options->help) {
        std::fputs(GameUsage(), stdout);
        return 0;
    }
    return RunGame(*options);
}
