#pragma once
// What the streams of sentence blocks (part-of-speech settings, word
// records) share: a block is a sentence index, a count and its items.

#include <cstdint>

// Follows a stream's last block.
inline constexpr uint32_t kEndOfBlocks = 0xFFFFFFFF;
// The size of a word record's shared part as it is written.
inline constexpr uint32_t kSharedPartSize = 16;
