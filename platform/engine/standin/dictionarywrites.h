#pragma once
// Dictionary files this process writes itself (a word added through the
// dictionary browser): a translation that starts after such a write looks
// at its files again at once instead of from the next tick of the clock.

#include <cstdint>

uint32_t DictionaryWritesSoFar();
void NoteDictionaryWritten();
