#pragma once
// The markers a sentence keeps in the text stores, and the stored form of a
// word record.

#include "editor/document/sentenceinfo.h"
#include "framework/sharedwordentry.h"
#include "platform/led/marker.h"

#include <memory>
#include <string>
#include <vector>

// The sentence's range on one side. It passes edits on to the database,
// except edits that start exactly at its own end: they belong to the next
// sentence.
class SentenceInfo::SentenceMarker : public Marker {
public:
    SentenceMarker(SentenceInfo& sentence, bool source) : fSentence(sentence), fSource(source) {}
    SentenceInfo& GetSentence() const { return fSentence; }
    bool IsSource() const { return fSource; }

    // Guarded edits: failures other than the two sentence exceptions are
    // reported and become SilentErrorException.
    void AboutToUpdateText(const UpdateInfo& updateInfo) override;
    void DidUpdateText(const UpdateInfo& updateInfo) override;

private:
    bool IsIgnoredAfterwards(const UpdateInfo& updateInfo);

    SentenceInfo& fSentence;
    bool fSource;
    // The edit last announced at this marker's end, to be ignored afterwards too.
    bool fIgnoring = false;
    UpdateInfo fIgnored;
};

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
