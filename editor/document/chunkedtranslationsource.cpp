#include "editor/document/chunkedtranslationsource.h"

#include "framework/textoffsetadjuster.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

#include <algorithm>

ChunkedTranslationSource::ChunkedTranslationSource(std::shared_ptr<const std::u16string> lfText,
                                                   size_t pieceLimit)
    : lfText_(std::move(lfText)), pieceLimit_(pieceLimit) {}

void ChunkedTranslationSource::ConvertLineEnds() {
    std::u16string converted = lfText_ ? ConvertLfToCrLf(*lfText_) : std::u16string();
    std::lock_guard guard(mutex_);
    text_ = std::move(converted);
    lfText_ = nullptr;
}

HRESULT ChunkedTranslationSource::ReadCharacters(BSTR* text) {
    if (!text)
        return STG_E_INVALIDPOINTER;
    *text = nullptr;
    return HResultOfCall([&] {
        std::lock_guard guard(mutex_);
        size_t start = std::min(position_, text_.size());
        size_t length = std::min(pieceLimit_, text_.size() - start);
        ComBstr piece(std::u16string_view(text_).substr(start, length));
        position_ = start + length;
        if (length == 0)
            endReached_ = true;
        *text = piece.detach();
    });
}

size_t ChunkedTranslationSource::ReadPosition() const {
    std::lock_guard guard(mutex_);
    return position_;
}

void ChunkedTranslationSource::SetReadPosition(size_t position) {
    std::lock_guard guard(mutex_);
    position_ = position;
}

void ChunkedTranslationSource::SetPieceLimit(size_t limit) {
    std::lock_guard guard(mutex_);
    pieceLimit_ = limit;
}

bool ChunkedTranslationSource::EndReached() const {
    std::lock_guard guard(mutex_);
    return endReached_;
}

void ChunkedTranslationSource::ClearEndReached() {
    std::lock_guard guard(mutex_);
    endReached_ = false;
}
