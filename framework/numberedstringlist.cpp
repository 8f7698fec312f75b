/*
 * Collects numbered strings from index 0 upwards and ends at the first GetString that returns
 * false.
 */
#include "framework/numberedstringlist.h"

void ReadNumberedStringList(RegistryInterface& prefFile, const std::string& prefix,
                            std::vector<std::string>& list) {
    std::string text;
    for (int index = 0; prefFile.GetString(prefix + std::to_string(index), text); ++index)
        list.push_back(text);
}
