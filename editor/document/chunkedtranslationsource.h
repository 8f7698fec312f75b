#pragma once
// The source the scanner and the context builder hand the engine: a text
// given out with CR LF line ends from a read position in pieces of at most
// the size the worker sets; handing out the empty piece at the end is noted.
// The worker may move the read position between the engine's calls.
//
// It keeps the text with LF line ends, shared with the thread that starts
// the worker, and converts each piece as the engine reads it: a long text
// costs neither a second copy nor, on the user-interface thread, the
// conversion. Positions count the CR LF text.

#include "platform/com/dispatchobject.h"
#include "platform/engine/translationsource.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ChunkedTranslationSource : public DispatchObject<ITranslationSource> {
public:
    ChunkedTranslationSource(std::shared_ptr<const std::u16string> lfText, size_t pieceLimit);

    // STG_E_INVALIDPOINTER for a null `text`.
    HRESULT ReadCharacters(BSTR* text) override;

    // Moves offsets in the CR LF text to the LF text; one between a CR and
    // its LF lands before the LF, one past the end stays as far past it.
    void ToLfOffsets(std::vector<uint32_t>& offsets);

    size_t ReadPosition() const;
    // Past the end reads as the end.
    void SetReadPosition(size_t position);
    void SetPieceLimit(size_t limit);
    bool EndReached() const;
    void ClearEndReached();

private:
    // A position in both texts; `afterCr` when it stands between the CR
    // made for an LF and that LF.
    struct Place {
        size_t crLf = 0;
        size_t lf = 0;
        bool afterCr = false;
    };

    // Moves `place_` to `crLf`, or to the end when that lies past it.
    void moveTo(size_t crLf);
    // Up to `length` characters of the CR LF text from `place_`, which moves past them.
    void appendFrom(size_t length, std::u16string& into);

    std::shared_ptr<const std::u16string> lfText_;
    mutable std::mutex mutex_;
    // Readers go mostly forward, so the last place is where the next walk starts.
    Place place_;
    size_t position_ = 0;
    size_t pieceLimit_;
    bool endReached_ = false;
};
