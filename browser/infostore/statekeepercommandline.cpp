/*
 * Turns the program's arguments into one action, with serving as the default.
 */
#include "browser/infostore/statekeepercommandline.h"

#include <strings.h>

StateKeeperCommandLine ParseStateKeeperCommandLine(int argc, const char* const* argv) {
    StateKeeperCommandLine line;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument[0] != '-' && argument[0] != '/')
            continue;
        const char* name = argument + 1;
        // The first of these two switches ends the scan, so "-RegServer -Embedding" leaves
        // embedding false, while the reverse order sets it.
        if (strcasecmp(name, "UnregServer") == 0)
            return {StateKeeperAction::UnregServer, line.embedding};
        if (strcasecmp(name, "RegServer") == 0)
            return {StateKeeperAction::RegServer, line.embedding};
        if (strcasecmp(name, "Embedding") == 0)
            line.embedding = true;
    }
    return line;
}
