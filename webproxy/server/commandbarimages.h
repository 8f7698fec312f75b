#pragma once
// The command bar's button images (GIFs) the proxy carries, by resource
// name: the image's file name without ".gif", matched without regard to
// case. Nothing for another name. Drawn by scripts/draw-command-bar-images.

#include <optional>
#include <string_view>

std::optional<std::string_view> FindCommandBarImage(std::string_view name);
