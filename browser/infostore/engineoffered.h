#pragma once
// Whether the user has a translation engine to translate with, and what the
// browser add-ins say when there is none.

// True when an engine locator is registered and offers at least one pair.
bool TranslationEngineOffered();

inline constexpr char16_t kNoEngineRegistered[] = u"翻訳エンジンが登録されていません";
// What the user does then: a program of the suite that translates registers
// the engine when it starts.
inline constexpr char16_t kNoEngineRemedy[] =
    u"エディタやクイック翻訳など、翻訳するプログラムを一度起動すると登録されます。";
