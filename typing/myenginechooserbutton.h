#pragma once
// The typing window's engine chooser: the framework's button with the
// options item under the pairs, and its own tool tip.

#include "engine/enginechooserbutton.h"

class MyEngineChooserButton : public EngineChooserButton_SupportEngineOptions {
public:
    explicit MyEngineChooserButton(QWidget* parent = nullptr);

    // The pairs, then the options item (command 101), below the button.
    void ShowChooserMenu() override;
    // The text of the options item in the UI language.
    static QString OptionsItemText();
};
