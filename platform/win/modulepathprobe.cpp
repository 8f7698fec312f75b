// Tells the path GetModuleFileNameA gives once told to: the test replaces
// this program's file in between. Argument: a FIFO to wait on.

#include "platform/win/module.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    // Opened once the test opens it too; read until the test closes it.
    if (FILE* go = std::fopen(argv[1], "r")) {
        while (std::fgetc(go) != EOF) {
        }
        std::fclose(go);
    }
    char path[4096];
    if (GetModuleFileNameA(nullptr, path, sizeof path) == 0)
        return 1;
    std::printf("%s\n", path);
    return 0;
}
