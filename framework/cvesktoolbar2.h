#pragma once
// A toolbar whose buttons can show a text label under their picture, whose
// buttons the user rearranges in the customisation dialog (double click on
// the bar), and whose button set is kept as the toolbar resource loaded it
// (the pool the dialog offers). The bar answers the dialog as the system's
// toolbar answers its customisation notifications.

#include "platform/ui/toolbarcustomizedialog.h"
#include "platform/win/wintypes.h"

#include <QFont>
#include <QPixmap>
#include <QSize>
#include <QToolBar>

#include <optional>
#include <string>
#include <vector>

class QAction;

// One button as the toolbar resource made it: its command (0: a separator),
// its picture and its label (empty: none).
struct SavedButton {
    UINT command = 0;
    QPixmap picture;
    std::string label;
};

class CVeskToolBar2 : public QToolBar, public ToolBarCustomizer {
public:
    // The bar's size of a button without labels.
    static constexpr QSize kDefaultButtonSize{24, 22};

    explicit CVeskToolBar2(QWidget* parent = nullptr);
    ~CVeskToolBar2() override;

    bool hideGripper = true;

    // Loads the toolbar resource's buttons; false when there is none. Then
    // OnButtonsLoaded, the saved buttons taken anew, and the labels applied
    // (or not) as the show-text switch says.
    virtual bool LoadToolBarEx(int resourceId);
    // Forgets the saved buttons.
    virtual void FreeSavedButtons();
    // The bar shows every saved button again.
    virtual void ResetButtons();
    virtual bool GetShowText() const { return showText_; }
    // Keeps every button of the bar as saved, each with its label (a blank
    // for none) set on it.
    virtual void SaveButtons();
    // The label of the bar's button at `index`; the base has none.
    virtual std::string GetButtonText(int index);
    // Labels shown: every button the size of the widest and tallest labelled
    // one, without tooltips; hidden: 24 x 22 with tooltips.
    virtual void SetShowText(bool show);
    virtual void OnButtonsLoaded() {}

    // The customisation dialog, modal, then the labels applied again.
    virtual void Customize();

    // Whether the buttons show tooltips.
    bool HasToolTips() const { return toolTips_; }
    void SetToolTips(bool on) { toolTips_ = on; }
    // The size every button has now.
    QSize GetButtonSize() const { return buttonSize_; }
    // The widest and the tallest saved button with its label, measured when
    // first asked for: measuring loads the label font, which a bar without
    // labels never draws.
    QSize GetTextButtonSize() const;
    const QFont& GetLabelFont() const { return labelFont_; }

    const std::vector<SavedButton>& GetSavedButtons() const { return saved_; }
    // The bar's buttons by command, separators as 0.
    std::vector<UINT> GetButtonCommands() const;
    // Shows these saved buttons; commands that are not saved are left out.
    void SetButtonCommands(const std::vector<UINT>& commands);
    // The bar's button set as the system toolbar saves it into the registry,
    // and back; a set that cannot be read changes nothing (false).
    std::vector<BYTE> SaveButtonState() const;
    bool RestoreButtonState(const std::vector<BYTE>& state);

    // The customisation notifications.
    bool GetButtonInfo(int index, ToolBarButtonInfo& info) override;
    std::vector<ToolBarButtonInfo> GetCurrentButtons() override;
    void SetCurrentButtons(const std::vector<UINT>& commands) override;
    bool QueryInsert(int) override { return true; }
    bool QueryDelete(int) override { return true; }
    void OnReset() override { ResetButtons(); }
    void OnHelp() override {}
    void OnToolBarChange() override;

protected:
    // Texts of the customisation dialog in the UI language.
    virtual ToolBarCustomizeTexts CustomizeTexts() const;
    // The action of a saved button, added at the end of the bar.
    QAction* AddSavedButton(const SavedButton& button);
    void ClearButtons();
    // Applies the current button size to every button.
    void ApplyButtonSize();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    std::vector<SavedButton> saved_;
    bool showText_ = false;
    bool toolTips_ = true;
    mutable std::optional<QSize> textButtonSize_;
    QSize buttonSize_ = kDefaultButtonSize;
    QFont labelFont_;
};
