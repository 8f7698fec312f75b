#pragma once
// The markers a sentence keeps in the text stores besides its range, and the
// stored form of a word record.

#include "editor/document/sentenceinfo.h"
#include "framework/sharedwordentry.h"
#include "platform/led/marker.h"

#include <memory>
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
class SentenceInfo::DictSourceInfoMarker : public Marker {
public:
    explicit DictSourceInfoMarker(SentenceInfo& sentence) : fSentence(sentence) {}
    void DidUpdateText(const UpdateInfo& updateInfo) override;

private:
    SentenceInfo& fSentence;
};

// A word record as the sentence keeps it: ranges as markers, the entry shared
// with the record it was made from.
struct StoredWordRecord {
    std::vector<std::unique_ptr<SentenceInfo::DictSourceInfoMarker>> srcMarkers;
    std::vector<std::unique_ptr<SentenceInfo::DictSourceInfoMarker>> trgMarkers;
    SharedWordEntryRef entry;
};
