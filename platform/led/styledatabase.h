#pragma once
// The runs of style of one text store: each a style marker of the lowest
// priority with the text font set on its range. Text no run covers
// shows in the imager's default font; text typed inside a run takes its style.

#include "platform/led/markerowner.h"
#include "platform/led/textfont.h"

#include <memory>
#include <vector>

class ChunkedArrayTextStore;
class TrivialFontSpecStyleMarker;

class StyleDatabase : public MarkerOwner {
public:
    explicit StyleDatabase(ChunkedArrayTextStore& store);
    ~StyleDatabase() override;
    StyleDatabase(const StyleDatabase&) = delete;
    StyleDatabase& operator=(const StyleDatabase&) = delete;

    ChunkedArrayTextStore* PeekAtTextStore() const override { return &fStore; }

    // Lays `style` over [from, to); a range that reaches the end of the text
    // also covers text typed at its end.
    void SetStyleInfo(size_t from, size_t to, const IncrementalTextFont& style);
    // The style set at `position` (nothing named where no run lies).
    IncrementalTextFont GetStyleInfo(size_t position) const;
    size_t GetRunCount() const { return fRuns.size(); }
    // After the store forgot every marker at once (ChunkedArrayTextStore::
    // AbandonAll): the runs go without being taken out of it.
    void ForgetRuns();

private:
    TrivialFontSpecStyleMarker* AddRun(size_t from, size_t to, const IncrementalTextFont& style);
    void SplitRunAt(TrivialFontSpecStyleMarker* run, size_t at);

    ChunkedArrayTextStore& fStore;
    std::vector<std::unique_ptr<TrivialFontSpecStyleMarker>> fRuns;
};
