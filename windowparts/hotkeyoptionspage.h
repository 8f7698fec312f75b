#pragma once
// The hot key page of both translation windows' options: the hot key on or
// off and its combination, which must hold Alt and must not be one another
// program holds. Each program gives its own preference file, defaults,
// template number and texts.

#include "framework/propertypagebase.h"
#include "framework/registryinterface.h"

#include <functional>
#include <memory>
#include <string>

class CHotKeyCtrl;
class HotKeyOptionsSheet;

struct HotKeyPageSettings {
    int templateId = 0;
    std::function<std::unique_ptr<RegistryInterface>()> prefs;
    bool useHotKeyDefault = false;
    DWORD hotKeyDefault = 0;
    // English, Japanese and Spanish, UTF-8.
    struct Texts {
        const char* english;
        const char* japanese;
        const char* spanish;
    };
    Texts useHotKey;
    Texts note;
    Texts noAlt;
    Texts notSpecified;
};

class HotKeyOptionsPage : public PropertyPageBase {
public:
    static constexpr int IDC_USE_HOTKEY = 1101;
    static constexpr int IDC_HOTKEY = 1102;

    HotKeyOptionsPage(const HotKeyPageSettings& settings, HotKeyOptionsSheet* sheet);

    // The page's template in English, Japanese and Spanish.
    static void RegisterTemplates(const HotKeyPageSettings& settings);

    // Whether the combination may be kept: asks to add Alt, turns the hot
    // key off when there is none, refuses a key another program holds.
    // Changes only the page.
    bool CheckHotKey();

    bool OnKillActive() override;

protected:
    void LoadFromPrefs() override;
    void SaveToPrefs() override;
    void UpdateControlStates() override;
    bool OnCommand(int id) override;

private:
    void turnOff();

    HotKeyPageSettings fSettings;
    HotKeyOptionsSheet* fSheet;
    CHotKeyCtrl* fHotKey = nullptr;
};
