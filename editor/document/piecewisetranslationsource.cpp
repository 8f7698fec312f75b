/*
 * Hands out a text in pieces, one for each ReadCharacters call, with the read position kept
 * between calls. With 10 characters and a limit of 4 the pieces hold 4, 4, 2 and then 0
 * characters; the empty one sets endReached_. A mutex guards position, limit and end mark.
 */
#include "editor/document/piecewisetranslationsource.h"

#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

#include <algorithm>

PiecewiseTranslationSource::PiecewiseTranslationSource(std::u16string text, size_t pieceLimit)
    : text_(std::move(text)), pieceLimit_(pieceLimit) {}

HRESULT PiecewiseTranslationSource::ReadCharacters(BSTR* text) {
    if (!text)
        return STG_E_INVALIDPOINTER;
    *text = nullptr;
    return HResultOfCall([&] {
        std::lock_guard guard(mutex_);
        // A position set beyond the text is clamped, or the subtraction below would wrap around.
        size_t start = std::min(position_, text_.size());
        size_t length = std::min(pieceLimit_, text_.size() - start);
        // Made before position_ moves: if this throws, no text is skipped.
        ComBstr piece(std::u16string_view(text_).substr(start, length));
        position_ = start + length;
        if (length == 0)
            endReached_ = true;
        *text = piece.detach();
    });
}

size_t PiecewiseTranslationSource::ReadPosition() const {
    std::lock_guard guard(mutex_);
    return position_;
}

void PiecewiseTranslationSource::SetReadPosition(size_t position) {
    std::lock_guard guard(mutex_);
    position_ = position;
}

void PiecewiseTranslationSource::SetPieceLimit(size_t limit) {
    std::lock_guard guard(mutex_);
    pieceLimit_ = limit;
}

bool PiecewiseTranslationSource::EndReached() const {
    std::lock_guard guard(mutex_);
    return endReached_;
}

void PiecewiseTranslationSource::ClearEndReached() {
    std::lock_guard guard(mutex_);
    endReached_ = false;
}
