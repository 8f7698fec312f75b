#pragma once
// The text kit's input method object, one per program. Composition itself
// (kana to kanji, pinyin) comes from the desktop's input method through Qt;
// this object answers what text views ask of it: whether a window's input
// method is open, the composition position it remembers, and the code page
// typed characters arrive in (0: they arrive as Unicode).

#include "platform/win/wintypes.h"

#include <QPoint>
#include <QPointer>

#include <map>

class QWidget;

class InputMethod {
public:
    static InputMethod& Get();

    // Opening asks the desktop for its input method (composition, on-screen
    // keyboard) in that window; closing sends keys to the window directly.
    void SetOpenStatus(QWidget* window, bool open);
    bool IsOpen(const QWidget* window) const;

    // The position the composition window was last put at; (-1, -1) when
    // it is forgotten.
    QPoint GetCompositionPosition() const { return fPosition; }
    void NotifyPosition(const QPoint& position) { fPosition = position; }
    void ForgetPosition() { fPosition = QPoint(-1, -1); }

    UINT GetInputCodePage() const { return fInputCodePage; }
    void SetInputCodePage(UINT codePage) { fInputCodePage = codePage; }

private:
    InputMethod() = default;

    std::map<const QWidget*, bool> fOpen;
    QPoint fPosition{-1, -1};
    UINT fInputCodePage = 0;
};
