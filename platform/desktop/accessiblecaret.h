#pragma once
// The text caret of another application, asked of its accessibility tree
// on the AT-SPI bus: the focused object that shows text, and the place of
// the character at its caret.

#include "platform/desktop/desktop.h"

#include <optional>

// Nothing when the program has no accessibility tree, nothing focused that
// shows text, or does not answer within the time.
std::optional<CaretPlace> AccessibleCaret(int32_t processId, int timeoutMs);
