#pragma once
// Reading the "DictionarySourceInfo" stream of a workspace as it opens. Its
// tens of megabytes are read on a thread of their own while the texts are
// read, and their blocks walked on another as the bytes come in; Keep then
// checks each block against its sentence's texts and gives the sentences
// their records (KeptWordRecords).

#include "editor/document/keptwordrecords.h"
#include "editor/document/sentencedatabase.h"
#include "editor/document/sentencetextlengths.h"
#include "platform/storage/storage.h"
#include "platform/storage/stream.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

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
    // logged in the error window; the blocks before it are kept. The
    // sentences' text lengths are found here unless `lengths` has them.
    void Keep(SentenceDatabase& database, const std::function<void(uint64_t bytes)>& progress,
              SentenceTextLengths lengths = {});

private:
    // Runs `work` on a reused thread, counted as running until it is done.
    void run(std::function<void()> work);
    void Read(Stream& stream);
    // The walk's wait for the bytes.
    size_t Arrived(size_t wanted);
    void Wait();

    // Kept for the reading when Start opened it.
    std::shared_ptr<Stream> fStream;
    uint64_t fSize;
    // Where the bytes go; fKept owns them.
    uint8_t* fRoom = nullptr;
    std::shared_ptr<const KeptWordRecords> fKept;
    KeptWordRecords::Walked fWalked;
    // Why the reading failed.
    std::exception_ptr fFault;
    std::mutex fMutex;
    std::condition_variable fCame;
    size_t fIn = 0;
    bool fEnded = false;
    // The jobs of the reading and the walk, on reused threads, not yet done.
    int fRunning = 0;
};
