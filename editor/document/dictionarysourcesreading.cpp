#include "editor/document/dictionarysourcesreading.h"

#include "editor/document/checkedstream.h"
#include "editor/document/sentenceblocks.h"
#include "editor/document/sentencetextlengths.h"
#include "editor/document/workspacemessages.h"
#include "editor/document/workspacestreamnames.h"
#include "platform/com/hresultexception.h"

#include <limits>
#include <optional>
#include <utility>
#include <vector>

DictionarySourcesReading::DictionarySourcesReading(Stream& stream)
    : fSize(StreamBytesLeft(stream)) {
    if (fSize <= std::numeric_limits<ULONG>::max())
        fRoom = std::make_unique_for_overwrite<uint8_t[]>(size_t(fSize));
    fThread = std::thread([this, &stream] { Read(stream); });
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
    if (fThread.joinable())
        fThread.join();
}

void DictionarySourcesReading::Read(Stream& stream) {
    try {
        if (!fRoom)
            throw HResultException(CONVERT10_E_STG_FMT);
        // Each byte is read before it is used.
        ReadStreamChecked(stream, fRoom.get(), ULONG(fSize));
        auto kept = std::make_shared<const KeptWordRecords>(std::move(fRoom), size_t(fSize));
        fWalked = kept->Walk();
        fKept = std::move(kept);
    } catch (...) {
        fFault = std::current_exception();
    }
}

void DictionarySourcesReading::Keep(SentenceDatabase& database,
                                    const std::function<void(uint64_t bytes)>& progress) {
    ReadLoggingErrors(WorkspaceLine::DictionarySources, [&] {
        // Found while the reading ends, where there are blocks to check.
        std::optional<SentenceTextLengths> textLengths;
        if (fSize > sizeof(kEndOfBlocks))
            textLengths.emplace(database);
        Wait();
        if (fFault)
            std::rethrow_exception(fFault);
        std::vector<std::pair<uint32_t, uint32_t>> marks;
        KeptWordRecords::Indexing indexing;
        indexing.sentences = size_t(database.GetSentenceCount());
        indexing.lengths = [&](uint32_t index, size_t lengths[2]) {
            textLengths->Of(index, lengths);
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
