#pragma once
// The question put to the engine about one translated word: its source
// word, its translation and its dictionary entry, as the sentence holds them.

#include "editor/document/sentenceinfo.h"
#include "engine/altwordentry.h"

// Empty words and zeros unless the record has a source and a target range;
// the first of each names the word. Always flagged.
AltWordEntry BuildAltWordQuery(const WordAlignmentRecord& record, const SentenceInfo& sentence);
