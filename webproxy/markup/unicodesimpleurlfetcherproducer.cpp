#include "webproxy/markup/unicodesimpleurlfetcherproducer.h"

UNICODESimpleURLFetcherProducer::UNICODESimpleURLFetcherProducer(TokenIdSource* ids,
                                                                 TokenTextStore* store,
                                                                 CharsetState* reader,
                                                                 int64_t remainingLength)
    : Producer(ids, store), reader_(reader), remainingLength_(remainingLength) {}

Token UNICODESimpleURLFetcherProducer::Produce() {
    if (!endReached_ && readPosition_ >= block_.size()) {
        // Compared unsigned: without a length (-1) the reading never stops here.
        if (reader_->BytesRead() < uint64_t(remainingLength_) || reader_->HoldsInput()) {
            block_ = reader_->ReadWideText();
            readPosition_ = 0;
            endReached_ = block_.empty();
        } else {
            endReached_ = true;
        }
    }
    if (endReached_)
        return MakeToken(Kind::Eof);
    // A run is what is read already: the next block is read no sooner.
    const size_t count = textRuns_ ? block_.size() - readPosition_ : 1;
    const Token token =
        MakeToken(Kind::Word, std::u16string_view(block_).substr(readPosition_, count));
    readPosition_ += count;
    return token;
}
