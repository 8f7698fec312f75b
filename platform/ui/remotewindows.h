#pragma once
// Top-level windows published on the session bus under their user data, one
// bus name per value, so that another process finds the window (its native
// id) and asks its owner to show or raise it.

#include "platform/ui/hwnd.h"
#include "platform/win/wintypes.h"

#include <QVariant>

#include <optional>

class QWidget;

// Publishes the window under `value` (0 withdraws it); withdrawn when the
// window is destroyed. Without a session bus nothing is published. A value
// that another process holds already stays with that process.
void PublishWindowUserData(QWidget* window, LONG_PTR value);

// The window another process published under `value`, or null.
HWND FindPublishedWindow(LONG_PTR value);

// Whether the handle is one FindPublishedWindow returned and its owner has
// not been found gone since.
bool IsPublishedWindow(HWND window);

// Asks the owner of a window that FindPublishedWindow returned; nothing when
// the handle is not such a window or its owner does not answer (the handle
// is then forgotten).
std::optional<QVariant> CallPublishedWindow(HWND window, const char* operation,
                                            const QVariantList& arguments = {});
