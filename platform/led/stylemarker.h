#pragma once
// Markers that change how the text under them looks. Where several cover a
// character, they are laid over each other by rising priority, so the one of
// the highest priority decides what it names; what none names comes from the
// imager's default font.

#include "platform/led/marker.h"
#include "platform/led/textfont.h"

class StyleMarker : public Marker {
public:
    // The runs of a style database lie below every other style marker.
    static constexpr int kDatabasePriority = -1000;

    StyleMarker() = default;
    // Leaves its store while it is still a style marker, so the look changes.
    ~StyleMarker() override;

    virtual int GetPriority() const { return 0; }
    virtual IncrementalTextFont GetStyle() const = 0;
    bool ChangesLook() const override { return true; }
};

// A style marker drawn by an incremental text font it holds.
class TrivialFontSpecStyleMarker : public StyleMarker {
public:
    TrivialFontSpecStyleMarker() = default;
    explicit TrivialFontSpecStyleMarker(const IncrementalTextFont& style) : fStyle(style) {}

    IncrementalTextFont GetStyle() const override { return fStyle; }
    // Shows at once wherever the marker lies.
    void SetStyle(const IncrementalTextFont& style);

private:
    IncrementalTextFont fStyle;
};
