/*
 * Gives each stream name one shared constant and gathers them in an array, so that code can open a
 * single stream by name or walk them all.
 */
#pragma once
// The names of a workspace file's streams, in the order they are written
// and read.

inline constexpr char16_t kSrcTextStream[] = u"SrcText";
inline constexpr char16_t kTrgTextStream[] = u"TrgText";
// The save test skips this stream and the next with ==, which compares addresses, not text. That
// works because the array holds pointers to these very constants, and inline gives each one
// address in the whole program.
inline constexpr char16_t kEngineInfo3Stream[] = u"TranslationEngineInfo3";
inline constexpr char16_t kEngineInfoStream[] = u"TranslationEngineInfo";
inline constexpr char16_t kSentenceBoundariesStream[] = u"SentenceBoundaries";
inline constexpr char16_t kPOSSettingsInfoStream[] = u"POSSettingsInfo";
inline constexpr char16_t kDictionarySourceInfoStream[] = u"DictionarySourceInfo";
inline constexpr char16_t kSentenceInfoStateStream[] = u"SentenceInfoState";
inline constexpr char16_t kSentenceInfoState2Stream[] = u"SentenceInfoState2";
inline constexpr char16_t kLayoutInfoStream[] = u"LayoutInfo";
// A constant added to this list also needs its place in the array below: a loop over
// kWorkspaceStreams sees only what is listed there.
inline constexpr char16_t kDictionaryNamesStream[] = u"DictionaryNames";

// All of them, in that order.
inline constexpr const char16_t* kWorkspaceStreams[] = {kSrcTextStream,
                                                        kTrgTextStream,
                                                        kEngineInfo3Stream,
                                                        kEngineInfoStream,
                                                        kSentenceBoundariesStream,
                                                        kPOSSettingsInfoStream,
                                                        kDictionarySourceInfoStream,
                                                        kSentenceInfoStateStream,
                                                        kSentenceInfoState2Stream,
                                                        kLayoutInfoStream,
                                                        kDictionaryNamesStream};
