#pragma once
// The 28 x 16 pictures of language pairs that the engine chooser shows:
// one for each ordered pair of the ten languages the chooser knows by
// picture, and one for an unknown pair, registered as named bitmaps
// ("LanguagePickerBM_EnglishJapanese", "LanguagePickerBM_UNKNOWN").

// Registers them once; later calls do nothing.
void RegisterLanguagePickerBitmaps();
