#pragma once
// The sentence database's end-of-sentence check through the engine, on the
// calling thread: the text from memory, errors to the error window.

#include "editor/document/sentenceendscanner.h"
#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"

class EngineSentenceEndScanner : public SentenceEndScanner {
public:
    explicit EngineSentenceEndScanner(IDispatch* engine) : engine_(engine) {}

    // Throws HResultException when the engine has no scanner or fails.
    bool FindSentenceEnd(std::u16string_view text, uint32_t* length) override;

private:
    ComPtr<IDispatch> engine_;
};
