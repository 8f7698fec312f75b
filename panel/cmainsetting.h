#pragma once
// The general page of the panel's settings (dialog 167): the panel kept on
// top, hidden by a double click on its caption, and the quick translation
// icon with its mode and sampling interval. The values live in the
// section "EnvMain".

#include "platform/ui/propertysheet.h"

// The page's values, kept by the panel window from its start.
struct MainSettings {
    static constexpr LONG kIntervalDefault = 500;
    static constexpr LONG kIntervalLowest = 100;
    static constexpr LONG kIntervalHighest = 1000;

    // From the registry (out-of-range values take their defaults), and back.
    void Load();
    void Save() const;

    bool topmost = false;
    bool dblClkTryIn = true;
    bool showQI = false;
    // 1: the icon always; 2: only while the panel is hidden.
    LONG qiMode = 2;
    LONG qiInterval = kIntervalDefault;
};

class CMainSetting : public PropertyPage {
public:
    static constexpr int kTemplateId = 167;
    static constexpr int IDC_TOPMOST = 1003;
    static constexpr int IDC_DBLCLK_TRYIN = 1030;
    static constexpr int IDC_SHOW_QI = 1004;
    static constexpr int IDC_QI_ALWAYS = 1005;
    static constexpr int IDC_QI_WHEN_HIDDEN = 1006;
    static constexpr int IDC_QI_INTERVAL = 1028;
    static constexpr int IDC_QI_INTERVAL_NUMBER = 1029;
    static constexpr int IDC_QI_INTERVAL_DEFAULT = 1032;

    explicit CMainSetting(MainSettings& values);
    static void RegisterTemplate();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    void OnOK() override;

private:
    void showInterval();

    MainSettings& values_;
};
