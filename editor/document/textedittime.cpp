/*
 * Keeps one tick count for the whole program and compares it with a given time.
 */
#include "editor/document/textedittime.h"

#include "platform/win/tickcount.h"

#include <atomic>

namespace {

std::atomic<DWORD> lastTextEdit{0};

} // namespace

DWORD GetLastTextEditTime() {
    return lastTextEdit.load(std::memory_order_relaxed);
}

void SetLastTextEditTime(DWORD time) {
    lastTextEdit.store(time, std::memory_order_relaxed);
}

// A pause of exactly `wait` milliseconds is enough.
bool TextEditPausedFor(DWORD wait, DWORD now) {
    return TickDifference(now, GetLastTextEditTime()) >= wait;
}
