#pragma once
// The Qt event type of posted window messages, one for the whole process:
// a message an in-process server posts reaches the program's loop.

#include <QEvent>

QEvent::Type WindowMessageEventType();
