#pragma once
// What every imager of the text kit shares: the text store it shows, the
// default font and colours, the rectangle of the window it draws into, the
// selection, and the ways it is asked to draw again. An imager is a marker
// owner of its store; how text is cut into rows, drawn and hit-tested is its
// subclasses' part (multirowtextimager.h).

#include "platform/led/markerowner.h"
#include "platform/led/textfont.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <cstddef>

class ChunkedArrayTextStore;
class QPainter;
class QPaintDevice;

class TextImager : public MarkerOwner {
public:
    // How soon a change shows: later (the window's next paint), at once,
    // not at all, or as the imager's default mode says.
    enum UpdateMode { eDelayedUpdate, eImmediateUpdate, eNoUpdate, eDefaultUpdate };
    enum DefaultColorIndex {
        eDefaultTextColor,
        eDefaultBackgroundColor,
        eDefaultSelectedTextColor,
        eDefaultSelectedTextBackgroundColor,
        eDefaultColorCount
    };

    TextImager();
    ~TextImager() override;
    TextImager(const TextImager&) = delete;
    TextImager& operator=(const TextImager&) = delete;

    // The store shown; null lets go of it.
    void SpecifyTextStore(ChunkedArrayTextStore* store);
    ChunkedArrayTextStore* PeekAtTextStore() const override { return fTextStore; }
    ChunkedArrayTextStore& GetTextStore() const;
    size_t GetLength() const;

    // The font of text no style covers.
    const TextFont& GetDefaultFont() const { return fDefaultFont; }
    virtual void SetDefaultFont(const TextFont& font);

    QColor GetEffectiveDefaultTextColor(DefaultColorIndex which) const;
    void SetDefaultTextColor(DefaultColorIndex which, QColor color);

    // The device whose resolution fonts are laid out for (a screen, an
    // image, a printer); none means the screen.
    void SetMetricsDevice(QPaintDevice* device);
    QPaintDevice* GetMetricsDevice() const { return fMetricsDevice; }

    // The rectangle the text is drawn into, in window coordinates.
    const QRect& GetWindowRect() const { return fWindowRect; }
    virtual void SetWindowRect(const QRect& windowRect);

    size_t GetSelectionStart() const { return fSelStart; }
    size_t GetSelectionEnd() const { return fSelEnd; }
    void GetSelection(size_t* start, size_t* end) const;
    // Kept inside the text and in order.
    virtual void SetSelection(size_t start, size_t end);
    // Whether the selection is drawn highlighted.
    bool GetSelectionShown() const { return fSelectionShown; }
    virtual void SetSelectionShown(bool shown);

    UpdateMode GetDefaultUpdateMode() const { return fDefaultUpdateMode; }
    void SetDefaultUpdateMode(UpdateMode mode) { fDefaultUpdateMode = mode; }
    UpdateMode RealUpdateMode(UpdateMode mode) const {
        return mode == eDefaultUpdate ? fDefaultUpdateMode : mode;
    }
    // Shows the whole window, or the part of it where [from, to) lies, anew.
    void Refresh(UpdateMode mode = eDefaultUpdate);
    void Refresh(size_t from, size_t to, UpdateMode mode = eDefaultUpdate);
    // Where drawing reaches the window; the base draws nowhere.
    virtual void RefreshWindowRect(const QRect& windowRect, UpdateMode mode);

    // Draws the text that falls into `subsetToDraw` of the window.
    virtual void Draw(QPainter& painter, const QRect& subsetToDraw, bool printing) = 0;
    // Fills the background of a rectangle before text is drawn on it.
    virtual void EraseBackground(QPainter& painter, const QRect& rect, bool printing);

    // The rectangle of the character at `position` in window coordinates
    // (a narrow one at the end of a line or of the text).
    virtual QRect GetCharWindowLocation(size_t position) = 0;
    // The position before which a click at `point` puts the caret.
    virtual size_t GetCharAtWindowLocation(const QPoint& point) = 0;
    // The region the range's rows take in the window.
    virtual QRegion GetTextWindowRegion(size_t from, size_t to) = 0;
    virtual size_t GetMarkerPositionOfStartOfWindow() = 0;
    virtual size_t GetMarkerPositionOfEndOfWindow() = 0;
    // Scrolls so that the range shows, its start before its end.
    virtual void ScrollToShowRange(size_t from, size_t to, UpdateMode mode = eDefaultUpdate) = 0;
    void ScrollToSelection(UpdateMode mode = eDefaultUpdate) {
        ScrollToShowRange(fSelEnd, fSelEnd, mode);
    }

    // Where the caret goes one character back and forward, whole surrogate
    // pairs and combining marks at a time.
    virtual size_t FindPreviousCharacter(size_t position) const;
    virtual size_t FindNextCharacter(size_t position) const;

protected:
    // The store is about to go, or has just come.
    virtual void HookLosingTextStore() {}
    virtual void HookGainedNewTextStore() {}
    // The look changed (fonts, colours): whatever was laid out is stale.
    virtual void InvalidateLayout() {}
    void DidUpdateText(const UpdateInfo& updateInfo) override;

private:
    ChunkedArrayTextStore* fTextStore = nullptr;
    TextFont fDefaultFont;
    QColor fColors[eDefaultColorCount];
    bool fColorSet[eDefaultColorCount] = {};
    QPaintDevice* fMetricsDevice = nullptr;
    QRect fWindowRect;
    size_t fSelStart = 0;
    size_t fSelEnd = 0;
    bool fSelectionShown = true;
    UpdateMode fDefaultUpdateMode = eDelayedUpdate;
};
