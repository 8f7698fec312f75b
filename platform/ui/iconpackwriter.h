#pragma once
// Writes the C++ source that puts icons into the ".qnicons" section of the
// module it is compiled into (iconpack.h), for the programs that draw a
// module's icons when it is built.

#include <QImage>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// False when the file cannot be written or an image cannot be saved as PNG.
bool WriteIconPackSource(const std::string& path, const std::vector<std::pair<int, QImage>>& icons);

using DrawnIcons = std::vector<std::pair<int, QImage>>;
// The whole of such a program: with the source's path as its one argument,
// draws the icons (in a GUI application) and writes them; its exit code.
int RunIconPackWriter(int argc, char** argv, const std::function<DrawnIcons()>& draw);
