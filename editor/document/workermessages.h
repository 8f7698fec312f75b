#pragma once
// The lines the background workers write into the error window, in the UI
// language (8-bit, ANSI code page).

#include "platform/win/wintypes.h"

#include <cstddef>
#include <string>

std::string ScanningFailedLine(HRESULT hr);
std::string ScanningInternalErrorLine();
std::string ContextBuildingFailedLine(HRESULT hr);
std::string ContextBuildingInternalErrorLine();
std::string MultipleSentencesLine();
std::string RecordWithoutRangesLine();
// The engine takes at most `limit` characters of a sentence.
std::string SentenceCutLine(size_t limit);

// Thrown when the translating worker failed in its own thread.
struct TranslatingWorkerFailed {};

// What stopped the document's background work, for the error window, from
// the failure being handled (call inside a catch block); empty for a failure
// already reported.
std::string BackgroundWorkStoppedLine();
