#pragma once
// An ITranslationSource over a text held in memory: the first read gives
// the text up to its first NUL, every later read the end of input.

#include "platform/com/dispatchobject.h"
#include "platform/engine/translationsource.h"

#include <mutex>
#include <string>

class MemoryTranslationSource : public DispatchObject<ITranslationSource> {
public:
    explicit MemoryTranslationSource(std::u16string text) : text_(std::move(text)) {}

    HRESULT ReadCharacters(BSTR* text) override;

private:
    std::mutex lock_;
    std::u16string text_;
};
