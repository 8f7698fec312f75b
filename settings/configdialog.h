#pragma once
// The settings editor's modeless sheet: the font page and the add-in page,
// with OK, Cancel and Help of its own along the bottom. It opens where it
// was last closed (or centred), keeps its COM object alive while it shows,
// and hides on OK, Cancel or its close box; its window menu stand-in (the
// context menu) opens the About box.

#include "framework/propertysheetbase.h"

class AddinOptions;
class CCommonPreferencesEditor;
class FontOptions;
class PreferencesEditorPage;

class ConfigDialog : public PropertySheetBase {
public:
    static constexpr int kIconId = 100;
    static constexpr int kSmallIconId = 101;
    static constexpr int ID_HELP = 57670;
    // The window menu's commands 16 to 31 open the About box.
    static constexpr int kAboutCommand = 16;
    static constexpr int kLastAboutCommand = 31;

    // The pages are made here: the add-in page reads what is installed.
    explicit ConfigDialog(CCommonPreferencesEditor* owner);
    ~ConfigDialog() override;

    // The process's sheet, or null.
    static ConfigDialog* Current();

    PreferencesEditorPage* Page(int index) const;
    FontOptions* Fonts() const { return fonts_; }
    AddinOptions* Addins() const { return addins_; }

    // The pages' templates, the sheet's icons and the About box's template.
    static void RegisterResources();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    void OnShowWindow(bool show) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void addButtons();
    void placeWindow();
    void storePosition();

    CCommonPreferencesEditor* owner_;
    FontOptions* fonts_;
    AddinOptions* addins_;
    bool holdsOwner_ = false;
};
