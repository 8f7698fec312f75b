#pragma once
// The page source of a chain: hands out the page text that the reader turns
// out, one Word token per character (or, asked for runs, the rest of the
// block read), then Eof tokens.

#include "webproxy/markup/charsetstate.h"
#include "webproxy/markup/tokenstream.h"

#include <cstdint>
#include <string>

class UNICODESimpleURLFetcherProducer : public Producer {
public:
    // `remainingLength`: the body's Content-Length, or -1 without one; no
    // block is read once that many bytes have been (bytes held are still
    // turned into text).
    UNICODESimpleURLFetcherProducer(TokenIdSource* ids, TokenTextStore* store, CharsetState* reader,
                                    int64_t remainingLength);

    Token Produce() override;
    uint64_t OldestHeld() const override { return kNothingHeld; }

private:
    CharsetState* reader_;
    std::u16string block_;
    size_t readPosition_ = 0;
    bool endReached_ = false;
    int64_t remainingLength_;
};
