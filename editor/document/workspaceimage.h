#pragma once
// The streams a workspace makes from its sentences ("SrcText", "TrgText",
// "SentenceBoundaries", "POSSettingsInfo", "DictionarySourceInfo",
// "SentenceInfoState", "SentenceInfoState2"), made from the sentences
// frozen as they were when it was made, so that they can be written
// afterwards, on another thread, while the database goes on changing. The
// other streams (the engine's, the layout, the dictionary names) are small
// and written as their streams are made.

#include "editor/document/frozensentences.h"
#include "editor/document/sentencedatabase.h"
#include "platform/storage/storage.h"
#include "platform/storage/stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class WorkspaceImage {
public:
    explicit WorkspaceImage(SentenceDatabase& database);

    // Makes the streams of `root` in the workspace's order: those of the
    // sentences are kept for WriteSentences; for each other name
    // `writeOther(name)` makes and writes the stream, or leaves it out.
    void MakeStreams(Storage& root, const std::function<void(const char16_t* name)>& writeOther);
    // About the bytes the kept streams are to get.
    uint64_t Bytes() const;
    // Writing the kept streams, telling `advance` the bytes written as they
    // go; failures are thrown. It touches nothing but the frozen sentences
    // and the streams.
    using Work = std::function<void(const std::function<void(uint64_t bytes)>& advance)>;
    // Has `run` run the writing (on any thread, and wait for it); when the
    // frozen texts are out of order, takes the sentences again one by one
    // and has it run once more.
    void WriteSentences(const std::function<void(const Work& write)>& run);

private:
    void Write(const std::function<void(uint64_t bytes)>& advance);
    // The kept streams emptied, to be written anew.
    void Rewind();

    SentenceDatabase& fDatabase;
    FrozenSentences fFrozen;
    // The kept streams by name, in the workspace's order.
    std::vector<std::pair<const char16_t*, std::shared_ptr<Stream>>> fStreams;
};
