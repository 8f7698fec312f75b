#pragma once
// The display page of the panel's settings (dialog 173): which entries the
// bar shows (a checked row per entry that may be hidden) and whether its
// buttons carry labels. Hidden entries are kept in the section
// "EnvIndicate", one subkey "<ProgID>:<info number>" each.

#include "platform/ui/propertysheet.h"

#include <QIcon>

#include <functional>
#include <vector>

class CCommands;

// The page's values, kept by the panel window from its start.
class IndicationSettings {
public:
    explicit IndicationSettings(const CCommands& commands) : commands_(commands) {}

    // Reads the hidden entries, only while there are no items; entries no
    // longer installed, or that cannot be hidden, are passed over.
    void Load();
    // Rewrites the whole section at once.
    void Save() const;
    bool IsShown(int position) const;
    void SetHidden(int position, bool hidden);
    const CCommands& Commands() const { return commands_; }

    // Set by the panel from its bar before the sheet opens.
    bool showLabels = true;

private:
    struct Item {
        int position;
        bool hidden;
    };
    Item& itemOf(int position);

    const CCommands& commands_;
    std::vector<Item> items_;
};

class CIndicationSetting : public PropertyPage {
public:
    static constexpr int kTemplateId = 173;
    static constexpr int IDC_COMMAND_LIST = 1026;
    static constexpr int IDC_SHOW_LABELS = 1035;

    // `imageOf` gives the bar's picture of a list place.
    CIndicationSetting(IndicationSettings& values, std::function<QIcon(int position)> imageOf);
    static void RegisterTemplate();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void checkRows();

    IndicationSettings& values_;
    std::function<QIcon(int)> imageOf_;
};
