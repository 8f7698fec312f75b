#pragma once
// Writes the C++ source that puts icons into the ".qnicons" section of the
// module it is compiled into (iconpack.h), for the programs that draw a
// module's icons when it is built.

#include <QImage>

#include <string>
#include <utility>
#include <vector>

// False when the file cannot be written or an image cannot be saved as PNG.
bool WriteIconPackSource(const std::string& path, const std::vector<std::pair<int, QImage>>& icons);
