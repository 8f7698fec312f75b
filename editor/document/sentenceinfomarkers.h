#pragma once
// The markers a sentence keeps in the text stores besides its range, and the
// stored form of a word record.

#include "editor/document/sentenceinfo.h"
#include "framework/sharedwordentry.h"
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

// One range of an aligned word; an edit of it drops the word's alignment.
// A translated document has dozens for each sentence: they are made in the
// database's blocks, and deleting one gives its place back there.
class SentenceInfo::DictSourceInfoMarker : public Marker {
public:
    static std::unique_ptr<DictSourceInfoMarker> Make(SentenceInfo& sentence);
    static void operator delete(DictSourceInfoMarker* marker, std::destroying_delete_t);
    void DidUpdateText(const UpdateInfo& updateInfo) override;

private:
    explicit DictSourceInfoMarker(SentenceInfo& sentence) : fSentence(sentence) {}

    SentenceInfo& fSentence;
};

// A word record as the sentence keeps it: its ranges as markers, the entry
// shared with the record it was made from. The markers lie in the sentence's
// list of word markers, the source ranges' and then the target ranges', so
// that a sentence's words cost one allocation.
struct StoredWordRecord {
    uint32_t first = 0; // its first marker in the sentence's list
    uint32_t srcCount = 0;
    uint32_t trgCount = 0;
    SharedWordEntryRef entry;
};

// What a sentence may never need: part-of-speech settings, word records (a
// machine translation's) and an edit at the end of one of its markers. Made
// on first use, so that a sentence without them takes no more than three
// cache lines and is made without a heap allocation.
struct SentenceInfo::Extras {
    std::vector<std::unique_ptr<POSSettingInfoMarker>> fPOSMarkers;
    std::vector<StoredWordRecord> fWordRecords;
    // Those of dropped records are null until the records are replaced.
    std::vector<std::unique_ptr<DictSourceInfoMarker>> fWordMarkers;
    // The edit last announced at the end of each marker (translation,
    // source), to be ignored afterwards too.
    std::unique_ptr<UpdateInfo> fIgnored[2];
};
