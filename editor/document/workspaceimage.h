#pragma once
// The bytes of the streams a workspace makes from its sentences ("SrcText",
// "TrgText", "SentenceBoundaries", "POSSettingsInfo", "DictionarySourceInfo",
// "SentenceInfoState", "SentenceInfoState2"), made at once from the
// database as it is, so that they can be written afterwards, on another
// thread, while the database goes on changing. The other streams (the
// engine's, the layout, the dictionary names) are small and written as
// their streams are made.

#include "editor/document/sentencedatabase.h"
#include "editor/document/streamwriter.h"
#include "platform/storage/storage.h"
#include "platform/storage/stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class WorkspaceImage {
public:
    explicit WorkspaceImage(SentenceDatabase& database);

    // Makes the streams of `root` in the workspace's order: those of the
    // sentences are kept for WriteSentences; for each other name
    // `writeOther(name)` makes and writes the stream, or leaves it out.
    void MakeStreams(Storage& root, const std::function<void(const char16_t* name)>& writeOther);
    // The bytes the kept streams are to get.
    uint64_t Bytes() const;
    // Writes them in large pieces, telling `advance` each piece's bytes.
    // Failures are thrown.
    void WriteSentences(const std::function<void(uint64_t bytes)>& advance);

private:
    struct Part {
        const char16_t* name;
        std::vector<StreamWriter::Piece> pieces;
        std::shared_ptr<Stream> stream;
    };
    std::vector<Part> fParts;
};
