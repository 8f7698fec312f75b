/*
 * Hands out one shared string by reference, so callers change it directly.
 */
#include "editor/document/filelanguagechoice.h"

std::string& FileLanguageChoice() {
    static std::string language;
    return language;
}
