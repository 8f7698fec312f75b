#pragma once
// The quick window's options sheet: "Miscellaneous", "Source" and the hot
// key page, opening on the page asked for (-1: the one last left open).

#include "windowparts/hotkeyoptionssheet.h"

class TranslationEngineSuiteOwner;

class ConfigDialog : public HotKeyOptionsSheet {
public:
    static constexpr int kHotKeyPage = 2;

    ConfigDialog(const QString& caption, QWidget* parent, TranslationEngineSuiteOwner* owner,
                 int initialPage);

    // The sheet's title in the UI language.
    static QString Caption();

protected:
    bool OnInitDialog() override;

private:
    int fInitialPage;
};
