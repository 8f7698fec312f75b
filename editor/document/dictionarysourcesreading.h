#pragma once
// Reading the "DictionarySourceInfo" stream of a workspace as it opens. Its
// tens of megabytes are read, and their blocks walked, on a thread of their
// own while the texts are read; Keep then checks each block against its
// sentence's texts and gives the sentences their records (KeptWordRecords).

#include "editor/document/keptwordrecords.h"
#include "editor/document/sentencedatabase.h"
#include "platform/storage/storage.h"
#include "platform/storage/stream.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

class DictionarySourcesReading {
public:
    // Starts at once. The memory for the bytes is taken here: the thread
    // that opens the document gives it, where the reading thread would take
    // it from a heap of its own, whose fresh pages made reading ten times
    // slower. `stream` must live until Keep, or the end of this.
    explicit DictionarySourcesReading(Stream& stream);
    // The root's stream read so, or null where it has none.
    static std::unique_ptr<DictionarySourcesReading> Start(Storage& root);
    ~DictionarySourcesReading();
    DictionarySourcesReading(const DictionarySourcesReading&) = delete;
    DictionarySourcesReading& operator=(const DictionarySourcesReading&) = delete;

    // The stream's bytes.
    uint64_t Size() const { return fSize; }

    // Once the sentences and their texts are read: waits for the reading,
    // then keeps the records that lie within their sentences, telling
    // `progress` of the bytes of each block. An error ends the stream and is
    // logged in the error window; the blocks before it are kept.
    void Keep(SentenceDatabase& database, const std::function<void(uint64_t bytes)>& progress);

private:
    void Read(Stream& stream);
    void Wait();

    // Kept for the reading when Start opened it.
    std::shared_ptr<Stream> fStream;
    uint64_t fSize;
    std::unique_ptr<uint8_t[]> fRoom;
    std::shared_ptr<const KeptWordRecords> fKept;
    KeptWordRecords::Walked fWalked;
    std::exception_ptr fFault;
    std::thread fThread;
};
