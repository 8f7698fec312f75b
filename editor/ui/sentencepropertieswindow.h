#pragma once
// The one floating window of the program that shows, for the sentences
// selected in the active document, how many carry each sentence flag: a box
// per flag, checked when all do, clear when none does and indeterminate (with
// "(d of n)") when some do. The user sets or clears the settable flags on
// all of them at once with Apply; Refresh puts the document's figures back.

#include "editor/document/sentenceflagcounts.h"

#include <QDialog>

#include <map>

class QCheckBox;
class QLabel;
class QPushButton;
class TranslatorAssistantDoc;

class SentencePropertiesWindow : public QDialog {
public:
    static constexpr int kSummary = 1001;
    static constexpr int kLocked = 1003;
    static constexpr int kUseSourceAsTranslation = 1004;
    static constexpr int kMachineTranslated = 1005;
    static constexpr int kPostEdited = 1006;
    static constexpr int kBookMarked = 1007;
    static constexpr int kNeedsMachineTranslation = 1008;
    static constexpr int kSourceChangedAfterTranslation = 1009;
    static constexpr int kApply = 1010;
    static constexpr int kRefresh = 1011;
    static constexpr int kManualEnd = 1012;

    // The one window, made on first use.
    static SentencePropertiesWindow& Get();
    static bool Exists();
    // At program end.
    static void Destroy();

    // Shows the last counts the document reported.
    void Show();
    // Closing the window hides it too.
    void Hide();
    // Fresh counts of the selected sentences from the document.
    void Update(const SentenceFlagCounts& counts);

    const SentenceFlagCounts& GetLastCounts() const { return fLastCounts; }
    // What the boxes say now, as counts: unchecked 0, checked n, mixed n - 1.
    SentenceFlagCounts ReadBoxes() const;
    // Sets the flags of the active document's selected sentences as the
    // boxes say; fails without an active document.
    void OnApply();
    // The boxes return to what the document reported.
    void OnRefresh();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SentencePropertiesWindow();

    void ShowCounts(const SentenceFlagCounts& counts);
    void EnableControls();
    static TranslatorAssistantDoc* ActiveDocument();

    SentenceFlagCounts fLastCounts;
    std::map<int, QCheckBox*> fBoxes;
    QLabel* fSummary;
    QPushButton* fApplyButton;
    QPushButton* fRefreshButton;
};
