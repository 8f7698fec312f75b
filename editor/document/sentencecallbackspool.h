#pragma once
// The callbacks objects of one worker's sentences. An object the engine has
// let go serves the next sentence, so that a sentence costs no new object
// nor event; only while the engine still holds all kept is a new one made.
// Used on the worker's thread alone.

#include "editor/document/sentencetranslationcallbacks.h"
#include "platform/com/comptr.h"

#include <string_view>
#include <vector>

class SentenceCallbacksPool {
public:
    // An object readied for the sentence (see SentenceTranslationCallbacks::Begin).
    ComPtr<SentenceTranslationCallbacks> Take(std::u16string_view source,
                                              const std::vector<POSSettingItem>& settings);

    // The engine keeps one sentence's object at a time, and lets it go
    // shortly after its Done: a few cover that.
    static constexpr size_t kKept = 4;

private:
    std::vector<ComPtr<SentenceTranslationCallbacks>> kept_;
    // The one taken last, which the engine is most likely still at work on.
    size_t last_ = 0;
};
