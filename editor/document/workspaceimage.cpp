#include "editor/document/workspaceimage.h"

#include "editor/document/annotationstreams.h"
#include "editor/document/checkedstream.h"
#include "editor/document/sentencestreams.h"
#include "editor/document/streamwriter.h"
#include "editor/document/workspacestreamnames.h"

#include <algorithm>
#include <iterator>

WorkspaceImage::WorkspaceImage(SentenceDatabase& database) {
    auto make = [&](const char16_t* name, auto write) {
        StreamWriter writer;
        write(writer);
        fParts.push_back({name, writer.TakePieces(), nullptr});
    };
    make(kSrcTextStream, [&](StreamWriter& w) { WriteTextStore(database, true, w); });
    make(kTrgTextStream, [&](StreamWriter& w) { WriteTextStore(database, false, w); });
    make(kSentenceBoundariesStream, [&](StreamWriter& w) { WriteSentenceBoundaries(database, w); });
    make(kPOSSettingsInfoStream, [&](StreamWriter& w) { WritePOSSettings(database, w); });
    make(kDictionarySourceInfoStream,
         [&](StreamWriter& w) { WriteDictionarySources(database, w); });
    make(kSentenceInfoStateStream, [&](StreamWriter& w) { WriteSentenceState(database, w); });
    make(kSentenceInfoState2Stream, [&](StreamWriter& w) { WriteSentenceState2(database, w); });
}

void WorkspaceImage::MakeStreams(Storage& root,
                                 const std::function<void(const char16_t* name)>& writeOther) {
    for (const char16_t* name : kWorkspaceStreams) {
        const auto part = std::find_if(fParts.begin(), fParts.end(),
                                       [name](const Part& p) { return p.name == name; });
        if (part == fParts.end())
            writeOther(name);
        else
            part->stream = CreateWorkspaceStream(root, name);
    }
}

uint64_t WorkspaceImage::Bytes() const {
    uint64_t bytes = 0;
    for (const Part& part : fParts)
        for (const StreamWriter::Piece& piece : part.pieces)
            bytes += piece.size;
    return bytes;
}

void WorkspaceImage::WriteSentences(const std::function<void(uint64_t bytes)>& advance) {
    for (Part& part : fParts) {
        for (StreamWriter::Piece& piece : part.pieces) {
            WriteStreamChecked(*part.stream, piece.bytes.get(), ULONG(piece.size));
            if (advance)
                advance(piece.size);
            // Written: its memory goes at once.
            piece.bytes.reset();
        }
        part.stream.reset();
    }
}
