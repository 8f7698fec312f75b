/*
 * Serves a text stored with LF line ends as CRLF text in pieces, and converts CRLF offsets back to
 * LF ones. Both jobs share the cursor place_, which holds the same spot counted both ways and
 * walks from wherever it was last left. The reading position is kept apart in position_, so
 * converting offsets between reads does not disturb them. The public methods take mutex_; moveTo
 * and appendFrom expect it to be held.
 */
#include "editor/document/chunkedtranslationsource.h"

#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

#include <algorithm>

ChunkedTranslationSource::ChunkedTranslationSource(std::shared_ptr<const std::u16string> lfText,
                                                   size_t pieceLimit)
    : lfText_(lfText ? std::move(lfText) : std::make_shared<const std::u16string>()),
      pieceLimit_(pieceLimit) {}

HRESULT ChunkedTranslationSource::ReadCharacters(BSTR* text) {
    if (!text)
        return STG_E_INVALIDPOINTER;
    *text = nullptr;
    return HResultOfCall([&] {
        std::lock_guard guard(mutex_);
        // ToLfOffsets or SetReadPosition may have come since the last piece, so the cursor is
        // brought back first.
        moveTo(position_);
        std::u16string piece;
        piece.reserve(pieceLimit_);
        appendFrom(pieceLimit_, piece);
        // Taken from the cursor, so a position set beyond the end comes back to the real end here.
        position_ = place_.crLf;
        if (piece.empty())
            endReached_ = true;
        *text = ComBstr(piece).detach();
    });
}

void ChunkedTranslationSource::ToLfOffsets(std::vector<uint32_t>& offsets) {
    std::lock_guard guard(mutex_);
    for (uint32_t& offset : offsets) {
        moveTo(offset);
        // In "a\nb" the CRLF offset 3 becomes 2, and 2, between CR and LF, becomes 1. Beyond the
        // end the cursor stops and the excess is added: 10 gives 3 + (10 - 4) = 9.
        offset = uint32_t(place_.lf + (offset - place_.crLf));
    }
}

// While afterCr is set, crLf has counted the CR but lf still points at the '\n'. Every step must
// keep the two counts matched this way.
void ChunkedTranslationSource::moveTo(size_t crLf) {
    const std::u16string_view text(*lfText_);
    while (place_.crLf > crLf) {
        if (place_.afterCr) {
            place_.afterCr = false;
            --place_.crLf;
            continue;
        }
        // Back over the run of plain characters, then into the line end before it.
        size_t lineStart = place_.lf == 0 ? 0 : text.rfind(u'\n', place_.lf - 1) + 1;
        size_t run = std::min(place_.lf - lineStart, place_.crLf - crLf);
        place_.lf -= run;
        place_.crLf -= run;
        // The run stopped at a line start with some way still to go, so this steps back over the
        // LF and lands between CR and LF.
        if (place_.crLf > crLf) {
            --place_.lf;
            --place_.crLf;
            place_.afterCr = true;
        }
    }
    while (place_.crLf < crLf && place_.lf < text.size()) {
        if (place_.afterCr) {
            place_.afterCr = false;
            ++place_.crLf;
            ++place_.lf;
            continue;
        }
        size_t lineEnd = std::min(text.find(u'\n', place_.lf), text.size());
        // Without another '\n', find gives npos, which the min above cuts to the text's size.
        size_t run = std::min(lineEnd - place_.lf, crLf - place_.crLf);
        place_.lf += run;
        place_.crLf += run;
        if (place_.crLf < crLf && place_.lf < text.size()) {
            ++place_.crLf;
            place_.afterCr = true;
        }
    }
}

// CR and LF each use one unit of length, so a piece may end between them. With a length of 2,
// "a\nb" comes out as "a\r" and then "\nb".
void ChunkedTranslationSource::appendFrom(size_t length, std::u16string& into) {
    const std::u16string_view text(*lfText_);
    while (length > 0 && place_.lf < text.size()) {
        if (place_.afterCr) {
            into.push_back(u'\n');
            place_.afterCr = false;
            ++place_.crLf;
            ++place_.lf;
            --length;
            continue;
        }
        size_t lineEnd = std::min(text.find(u'\n', place_.lf), text.size());
        size_t run = std::min(lineEnd - place_.lf, length);
        into.append(text.substr(place_.lf, run));
        place_.lf += run;
        place_.crLf += run;
        length -= run;
        if (length > 0 && place_.lf < text.size()) {
            into.push_back(u'\r');
            ++place_.crLf;
            place_.afterCr = true;
            --length;
        }
    }
}

size_t ChunkedTranslationSource::ReadPosition() const {
    std::lock_guard guard(mutex_);
    return position_;
}

void ChunkedTranslationSource::SetReadPosition(size_t position) {
    std::lock_guard guard(mutex_);
    // Only stored; the cursor follows at the next read. endReached_ keeps its value until
    // ClearEndReached.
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
