#pragma once
// Deciding Japanese text that the scan leaves open: kana written in EUC-JP
// read just as well as pairs of Shift-JIS half-width katakana.

#include "framework/japanesecodetype.h"

#include <cstddef>

// The streaming detector's result where it decides; else kCodeTypeEuc when
// the text reads as EUC-JP made mostly of kana and punctuation (the first
// five rows of JIS X 0208), which Shift-JIS half-width katakana read as EUC-JP
// are not; else kCodeTypeUndecided.
JapaneseCodeType DecideEucOrShiftJis(const char* bytes, size_t count);
