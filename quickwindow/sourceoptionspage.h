#pragma once
// The quick window's "Source" options: the clipboard as the source, the
// window brought to the front for it, and automatic translation after a
// typing pause of 500 to 5000 milliseconds.

#include "framework/propertypagebase.h"
#include "quickwindow/snaprapreffile.h"

class QLineEdit;

class SourceOptionsPage : public PropertyPageBase {
public:
    static constexpr int kTemplateId = 207;
    static constexpr int IDC_FROM_CLIPBOARD = 1101;
    static constexpr int IDC_AUTO_TRANSLATE = 1102;
    static constexpr int IDC_BRING_TO_FRONT = 1103;
    static constexpr int IDC_PAUSE = 1104;
    static constexpr int IDC_PAUSE_TEXT = 1105;
    static constexpr long kShortestPause = SnapraPrefFile::kShortestPause;
    static constexpr long kLongestPause = SnapraPrefFile::kLongestPause;

    SourceOptionsPage() : PropertyPageBase(kTemplateId) {}
    static void RegisterTemplates();

    // The field's text as a pause: a number clamped to the range, 0 (and
    // so the shortest) for what is not one.
    static long PauseOfText(const QString& text);

protected:
    void LoadFromPrefs() override;
    void SaveToPrefs() override;
    void UpdateControlStates() override;
    bool OnCommand(int id) override;

private:
    QLineEdit* fPause = nullptr;
    QWidget* fPauseText = nullptr;
};
