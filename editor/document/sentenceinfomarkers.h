#pragma once
// The markers a sentence keeps in the text stores besides its range, and
// what it keeps only when it has them.

#include "editor/document/packedwordrecords.h"
#include "editor/document/sentenceinfo.h"
#include "platform/led/marker.h"
#include "platform/led/updateinfo.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

// One part-of-speech setting; it goes when its text is gone.
class SentenceInfo::POSSettingInfoMarker : public Marker {
public:
    POSSettingInfoMarker(SentenceInfo& sentence, std::u16string name)
        : fSentence(sentence), fName(std::move(name)) {}
    const std::u16string& GetName() const { return fName; }
    void DidUpdateText(const UpdateInfo& updateInfo) override;

private:
    SentenceInfo& fSentence;
    std::u16string fName;
};

// Where the aligned words of a sentence lie on one side: from the start of
// the first range to the end of the last. Edits it hears of move the ranges
// (kept in the sentence, counting from its start), and one that touches a
// range drops that word's alignment. A translated document has one for each
// side of each sentence: they are made in the database's blocks, and
// deleting one gives its place back there.
class SentenceInfo::DictSourceInfoMarker : public Marker {
public:
    static std::unique_ptr<DictSourceInfoMarker> Make(SentenceInfo& sentence);
    static void operator delete(DictSourceInfoMarker* marker, std::destroying_delete_t);
    void AboutToUpdateText(const UpdateInfo& updateInfo) override;
    void DidUpdateText(const UpdateInfo& updateInfo) override;

private:
    explicit DictSourceInfoMarker(SentenceInfo& sentence) : fSentence(sentence) {}

    SentenceInfo& fSentence;
};

// What a sentence may never need: part-of-speech settings, word records (a
// machine translation's) and an edit at the end of one of its markers. Made
// on first use, so that a sentence without them takes no more than three
// cache lines and is made without a heap allocation.
struct SentenceInfo::Extras {
    std::vector<std::unique_ptr<POSSettingInfoMarker>> fPOSMarkers;
    // The word records; each side's ranges count from the start of that
    // side's marker (translation, source), which a side without ranges
    // lacks.
    PackedWordRecords fWords;
    std::unique_ptr<DictSourceInfoMarker> fWordMarkers[2];
    // The edit last announced at the end of each marker (translation,
    // source), to be ignored afterwards too.
    std::unique_ptr<UpdateInfo> fIgnored[2];
};
