#pragma once
// The source the scanner and the context builder hand the engine: a text
// (CR LF line ends) given out from a read position in pieces of at most the
// size the worker sets; handing out the empty piece at the end is noted.
// The worker may move the read position between the engine's calls.

#include "platform/com/dispatchobject.h"
#include "platform/engine/translationsource.h"

#include <mutex>
#include <string>

class ChunkedTranslationSource : public DispatchObject<ITranslationSource> {
public:
    ChunkedTranslationSource(std::u16string text, size_t pieceLimit);

    // STG_E_INVALIDPOINTER for a null `text`.
    HRESULT ReadCharacters(BSTR* text) override;

    const std::u16string& Text() const { return text_; }
    size_t ReadPosition() const;
    // Past the end reads as the end.
    void SetReadPosition(size_t position);
    void SetPieceLimit(size_t limit);
    bool EndReached() const;
    void ClearEndReached();

private:
    const std::u16string text_;
    mutable std::mutex mutex_;
    size_t position_ = 0;
    size_t pieceLimit_;
    bool endReached_ = false;
};
