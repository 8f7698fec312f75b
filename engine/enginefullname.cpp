/*
 * Splits a full name at its first "->" and first "::", writing the parts only once both are found
 * in that order.
 */
#include "engine/enginefullname.h"

namespace {

constexpr std::string_view kPairSeparator = "->";
constexpr std::string_view kVersionSeparator = "::";
constexpr std::string_view kLatest = "**LATEST**";

} // namespace

bool ParseEngineFullName(std::string_view fullName, EngineFullName& parts) {
    size_t arrow = fullName.find(kPairSeparator);
    if (arrow == std::string_view::npos)
        return false;
    size_t engineStart = arrow + kPairSeparator.size();
    // Searched from the start, not from engineStart: in "A::x->B" colons is 1 and engineStart is
    // 6, so the name is rejected.
    size_t colons = fullName.find(kVersionSeparator);
    // A "::" inside the pair part would leave no engine part between them.
    if (colons == std::string_view::npos || colons < engineStart)
        return false;
    parts.pair = fullName.substr(0, arrow);
    parts.engine = fullName.substr(engineStart, colons - engineStart);
    parts.version = fullName.substr(colons + kVersionSeparator.size());
    parts.latest = parts.version == kLatest;
    return true;
}
