#include "editor/document/dictionarysourcesreading.h"

#include "editor/document/checkedstream.h"
#include "editor/document/sentenceblocks.h"
#include "editor/document/sentencetextlengths.h"
#include "editor/document/workspacemessages.h"
#include "editor/document/workspacestreamnames.h"
#include "platform/com/hresultexception.h"
#include "platform/win/reusedthreads.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The bytes come in slices of this size, each walked as soon as it is in.
constexpr size_t kSliceBytes = size_t(1) << 18;

} // namespace

DictionarySourcesReading::DictionarySourcesReading(Stream& stream)
    : fSize(StreamBytesLeft(stream)) {
    if (fSize <= std::numeric_limits<ULONG>::max()) {
        auto room = std::make_unique_for_overwrite<uint8_t[]>(size_t(fSize));
        fRoom = room.get();
        fKept = std::make_shared<const KeptWordRecords>(std::move(room), size_t(fSize));
    }
    // Threads of the process's set: making two for every open cost more
    // than a tenth of a small workspace's open.
    run([this, &stream] { Read(stream); });
    if (!fKept)
        return;
    try {
        run([this] { fWalked = fKept->Walk([this](size_t wanted) { return Arrived(wanted); }); });
    } catch (...) {
        Wait();
        throw;
    }
}

void DictionarySourcesReading::run(std::function<void()> work) {
    {
        const std::lock_guard lock(fMutex);
        ++fRunning;
    }
    const bool started = RunOnReusedThread([this, work = std::move(work)] {
        work();
        // Told under the lock: the waiter may free this as soon as it has it.
        const std::lock_guard lock(fMutex);
        --fRunning;
        fCame.notify_all();
    });
    if (!started) {
        {
            const std::lock_guard lock(fMutex);
            --fRunning;
        }
        throw HResultException(E_OUTOFMEMORY);
    }
}

std::unique_ptr<DictionarySourcesReading> DictionarySourcesReading::Start(Storage& root) {
    std::shared_ptr<Stream> stream;
    try {
        stream = OpenWorkspaceStream(root, kDictionarySourceInfoStream);
    } catch (...) {
        return nullptr;
    }
    // A reading that cannot start (no memory for the bytes, no thread)
    // loses the records, as a damaged stream would.
    std::unique_ptr<DictionarySourcesReading> reading;
    try {
        reading = std::make_unique<DictionarySourcesReading>(*stream);
    } catch (...) {
        LogWorkspaceLine(WorkspaceLine::DictionarySources);
        return nullptr;
    }
    reading->fStream = std::move(stream);
    return reading;
}

DictionarySourcesReading::~DictionarySourcesReading() {
    Wait();
}

void DictionarySourcesReading::Wait() {
    std::unique_lock lock(fMutex);
    fCame.wait(lock, [&] { return fRunning == 0; });
}

void DictionarySourcesReading::Read(Stream& stream) {
    try {
        if (!fRoom)
            throw HResultException(CONVERT10_E_STG_FMT);
        // Each byte is read before it is used.
        for (size_t done = 0; done < fSize;) {
            const size_t slice = std::min(kSliceBytes, size_t(fSize) - done);
            ReadStreamChecked(stream, fRoom + done, ULONG(slice));
            done += slice;
            {
                const std::lock_guard lock(fMutex);
                fIn = done;
            }
            fCame.notify_all();
        }
    } catch (...) {
        fFault = std::current_exception();
    }
    {
        const std::lock_guard lock(fMutex);
        fEnded = true;
    }
    fCame.notify_all();
}

size_t DictionarySourcesReading::Arrived(size_t wanted) {
    std::unique_lock lock(fMutex);
    fCame.wait(lock, [&] { return fIn >= wanted || fEnded; });
    return fIn;
}

void DictionarySourcesReading::Keep(SentenceDatabase& database,
                                    const std::function<void(uint64_t bytes)>& progress,
                                    SentenceTextLengths lengths) {
    ReadLoggingErrors(WorkspaceLine::DictionarySources, [&] {
        // Found while the reading ends, where there are blocks to check.
        if (fSize > sizeof(kEndOfBlocks) && lengths.Count() != size_t(database.GetSentenceCount()))
            lengths = SentenceTextLengths(database);
        Wait();
        if (fFault)
            std::rethrow_exception(fFault);
        std::vector<std::pair<uint32_t, uint32_t>> marks;
        KeptWordRecords::Indexing indexing;
        indexing.sentences = size_t(database.GetSentenceCount());
        indexing.lengths = [&](uint32_t index, size_t textLengths[2]) {
            lengths.Of(index, textLengths);
        };
        indexing.keep = [&](uint32_t index, uint32_t mark) { marks.emplace_back(index, mark); };
        indexing.dropped = [] { LogWorkspaceLine(WorkspaceLine::DictionarySources); };
        indexing.progress = progress;
        // The blocks before a damaged one keep their records.
        try {
            fKept->Index(fWalked, indexing);
        } catch (...) {
            database.KeepWordRecords(fKept, marks);
            throw;
        }
        database.KeepWordRecords(fKept, marks);
    });
}
