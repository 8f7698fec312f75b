/*
 * Freezes the sentences on construction, creates streams in MakeStreams, then fills the kept ones
 * in WriteSentences. The table of names and writers decides which streams are kept; other names go
 * to the caller. MakeStreams has to come first, since writing only walks the streams it kept.
 */
#include "editor/document/workspaceimage.h"

#include "editor/document/annotationstreams.h"
#include "editor/document/checkedstream.h"
#include "editor/document/sentencestreams.h"
#include "editor/document/streamwriter.h"
#include "editor/document/workspacestreamnames.h"
#include "platform/com/hresultexception.h"

#include <algorithm>
#include <iterator>

namespace {

// The kept streams in the workspace's order, and what writes each.
struct Made {
    const char16_t* name;
    void (*write)(const FrozenSentences& frozen, StreamWriter& stream);
};

const Made kMade[] = {
    {kSrcTextStream, [](const FrozenSentences& frozen,
                        StreamWriter& stream) { WriteTextStore(frozen, true, stream); }},
    {kTrgTextStream, [](const FrozenSentences& frozen,
                        StreamWriter& stream) { WriteTextStore(frozen, false, stream); }},
    {kSentenceBoundariesStream, WriteSentenceBoundaries},
    {kPOSSettingsInfoStream, WritePOSSettings},
    {kDictionarySourceInfoStream, WriteDictionarySources},
    {kSentenceInfoStateStream, WriteSentenceState},
    {kSentenceInfoState2Stream, WriteSentenceState2},
};

// Compares addresses, not text: a name spelled the same but stored elsewhere may not match, so
// callers pass the same constants the table uses.
const Made* MadeOf(const char16_t* name) {
    const auto made = std::find_if(std::begin(kMade), std::end(kMade),
                                   [name](const Made& m) { return m.name == name; });
    return made != std::end(kMade) ? made : nullptr;
}

} // namespace

WorkspaceImage::WorkspaceImage(SentenceDatabase& database)
    : fDatabase(database), fFrozen(database) {}

void WorkspaceImage::MakeStreams(Storage& root,
                                 const std::function<void(const char16_t* name)>& writeOther) {
    fStreams.clear();
    for (const char16_t* name : kWorkspaceStreams) {
        if (MadeOf(name) != nullptr)
            fStreams.emplace_back(name, CreateWorkspaceStream(root, name));
        else
            writeOther(name);
    }
}

uint64_t WorkspaceImage::Bytes() const {
    return fFrozen.Bytes();
}

void WorkspaceImage::Write(const std::function<void(uint64_t bytes)>& advance) {
    for (const auto& [name, stream] : fStreams) {
        StreamWriter writer(*stream, advance);
        // Never null here, because MakeStreams keeps a stream only when MadeOf found its name.
        MadeOf(name)->write(fFrozen, writer);
        writer.Finish();
    }
}

void WorkspaceImage::Rewind() {
    for (const auto& [name, stream] : fStreams) {
        ThrowIfFailed(stream->SetSize(0));
        SetStreamPosition(*stream, 0, STREAM_SEEK_SET);
    }
}

void WorkspaceImage::WriteSentences(const std::function<void(const Work& write)>& run) {
    const Work write = [this](const std::function<void(uint64_t bytes)>& advance) {
        Write(advance);
    };
    // `run` must let OutOfOrder reach this thread, or no retry happens. The second run is outside
    // the try, so its failure goes to the caller. `advance` hears bytes from both runs, so its sum
    // can exceed Bytes().
    try {
        run(write);
    } catch (const FrozenSentences::OutOfOrder&) {
        // Reads the database as it stands now, on the calling thread.
        fFrozen = FrozenSentences(fDatabase, FrozenSentences::kBySentence);
        // Drops what the first run wrote, which would otherwise precede the new bytes.
        Rewind();
        run(write);
    }
    fStreams.clear();
}
