#pragma once
// The markers a sentence keeps in the text stores besides its range, and the
// stored form of a word record.

#include "editor/document/sentenceinfo.h"
#include "framework/sharedwordentry.h"
#include "platform/led/marker.h"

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
