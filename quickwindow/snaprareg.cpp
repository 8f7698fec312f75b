/*
 * Describes the program's panel button and writes or removes its browser toolbar entries under
 * HKEY_LOCAL_MACHINE. Registering runs the resource registration first, then writes the group key
 * and the program's entry below it through writeKey. Both directions build the entry's path from
 * the same two constants.
 */
#include "quickwindow/snaprareg.h"

#include "framework/localizedtext.h"
#include "platform/registry/registry.h"
#include "quickwindow/snapraresources.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kToolbarGroup[] =
    "Software\\Varnel\\Quorin\\IEAddinComponent\\{F1D53743-2FCC-42e4-B645-045BD1C24EEE}";
constexpr char kToolbarEntry[] = "QnSnapra.Application";

struct Values {
    std::vector<std::pair<const char*, DWORD>> numbers;
    // UTF-8 texts, stored in the ANSI code page; "" names the default value.
    std::vector<std::pair<const char*, const char*>> texts;
};

// Creates the key with any missing parents or opens the existing one, so registering again
// overwrites the named values and leaves others alone. If the key cannot be opened, as without the
// rights to write there, nothing is written and the caller is not told.
void writeKey(const std::string& path, const Values& values) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    for (const auto& [name, number] : values.numbers)
        RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                       sizeof number);
    for (const auto& [name, text] : values.texts) {
        // Converted first because the "A" function takes text in the ANSI code page. The size
        // counts bytes, plus 1 for the closing null that a REG_SZ value should include.
        const std::string ansi = AnsiFromUtf8(text);
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(ansi.c_str()),
                       DWORD(ansi.size() + 1));
    }
    RegCloseKey(key);
}

} // namespace

PanelComponent SnapraPanelComponent() {
    PanelComponentInfo button;
    button.groupId = 20;
    button.order = 10;
    button.iconNo = kBigIcon;
    button.sniffer = true;
    button.text = u"クイック翻訳";
    button.shortText = u"クイック翻訳";
    button.longText = u"クイック翻訳を起動し、文字列を翻訳します。";
    return {u"QnSnapra.Application", {button}};
}

void RegisterSnapraComponents() {
    // The registration stores the panel button's icon from the resources.
    RegisterSnapraResources();
    writeKey(kToolbarGroup, {{{"Order", 30}, {"DefaultShowText", 1}}, {{"", "選択文翻訳"}}});
    writeKey(std::string(kToolbarGroup) + "\\" + kToolbarEntry,
             {{{"ImageIndex", 128}, {"Sniffer", 1}, {"Splitter", 1}, {"Order", 30}},
              {{"", "クイック翻訳"}}});
}

// Deletes the program's entry with all below it; the group key and its own values stay.
void UnregisterSnapraComponents() {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kToolbarGroup) + "\\" + kToolbarEntry).c_str());
}
