#pragma once
// For tests and benchmarks: texts translated one engine job each, the way
// the editor's workers start them: every next job from inside the one before's Done, on the
// engine's thread, with the caller waiting once, for the last Done. The callbacks cost what the
// editor's do at most: no lock, nothing kept but the text written back, and a few objects used in
// turn.

#include "platform/com/comptr.h"
#include "platform/engine/translationengine.h"
#include "platform/win/sync.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class ChainLink;

class ChainedTranslations {
public:
    explicit ChainedTranslations(ITranslationEngine3* engine);
    ~ChainedTranslations();
    ChainedTranslations(const ChainedTranslations&) = delete;
    ChainedTranslations& operator=(const ChainedTranslations&) = delete;

    // Translates each of `texts` as a job of its own; whether every job
    // started and ended normally. The texts must outlive the call.
    bool Translate(const std::vector<std::u16string_view>& texts);
    // What the last Translate's jobs wrote back, one after the other.
    const std::u16string& translation() const { return translation_; }

    // From a link, on the engine's thread.
    void Write(BSTR text);
    void Ended(bool normal);

private:
    // Starts the next text's job, or signals the end when none is left.
    void startNext();

    // The engine lets go of a link shortly after its Done: a few cover that.
    static constexpr size_t kLinks = 4;

    ITranslationEngine3* engine_;
    std::array<ComPtr<ChainLink>, kLinks> links_;
    ScopedHandle finished_;
    // Written by the job's thread until the last Done, then read by the caller.
    const std::vector<std::u16string_view>* texts_ = nullptr;
    size_t next_ = 0;
    std::u16string translation_;
    bool failed_ = false;
    ComPtr<IDispatch> job_;
};
