#pragma once
// A user dictionary file written for one test and removed after it.

#include "platform/testing/tempdir.h"

#include <fstream>
#include <string>

class TempDictionary {
public:
    explicit TempDictionary(const std::string& text, const std::string& file = "user.UD")
        : folder_("standin-dictionary"), path_(folder_.path() / file) {
        std::ofstream(path_, std::ios::binary) << text;
    }
    // Its "file:///" name.
    std::u16string name() const {
        std::string path = path_.string();
        return u"file://" + std::u16string(path.begin(), path.end());
    }

private:
    TempDir folder_;
    std::filesystem::path path_;
};
