#pragma once
// The markup scheme texts the web translator carries, by resource name
// (matched without regard to case): "HTMLMarkup" and "HTMLMarkupJ", the
// same text twice.

#include <optional>
#include <string_view>

std::optional<std::string_view> FindMarkupSchemeResource(std::string_view name);
