#pragma once
// The source the scanner and the context builder hand the engine: a text
// given out with CR LF line ends from a read position in pieces of at most
// the size the worker sets; handing out the empty piece at the end is noted.
// The worker may move the read position between the engine's calls.
//
// It is made from the text with LF line ends, shared with the thread that
// starts the worker, and converted on the worker's thread (ConvertLineEnds),
// so a long text costs the user-interface thread neither a copy nor the
// conversion.

#include "platform/com/dispatchobject.h"
#include "platform/engine/translationsource.h"

#include <memory>
#include <mutex>
#include <string>

class ChunkedTranslationSource : public DispatchObject<ITranslationSource> {
public:
    ChunkedTranslationSource(std::shared_ptr<const std::u16string> lfText, size_t pieceLimit);

    // On the worker's thread, before the engine reads: makes the CR LF text
    // and lets the LF one go.
    void ConvertLineEnds();

    // STG_E_INVALIDPOINTER for a null `text`.
    HRESULT ReadCharacters(BSTR* text) override;

    // The CR LF text, once converted.
    const std::u16string& Text() const { return text_; }
    size_t ReadPosition() const;
    // Past the end reads as the end.
    void SetReadPosition(size_t position);
    void SetPieceLimit(size_t limit);
    bool EndReached() const;
    void ClearEndReached();

private:
    std::shared_ptr<const std::u16string> lfText_;
    std::u16string text_;
    mutable std::mutex mutex_;
    size_t position_ = 0;
    size_t pieceLimit_;
    bool endReached_ = false;
};
