/*
 * Finds the command number for a window and maintains the registry table behind it. Two title
 * rules answer first; otherwise the class table is searched, then the title table if that gave 0,
 * and one focus check can override the result. Lookup and writing share the naming CopyCommand0,
 * CopyCommand1 and so on, without gaps, because a search ends at the first missing number.
 */
#include "helpers/grabber/copycommands.h"

#include "platform/registry/registry.h"

#include <QString>

namespace {

const std::u16string kTableKey = u"Software\\Varnel\\Quorin\\QnGrabber";

struct DefaultEntry {
    const char16_t* subkey;
    const char16_t* value;
};

const DefaultEntry kDefaults[] = {
    {kWindowClassCopyCommands, u"Outlook Express Browser Class:40124"},
    {kWindowClassCopyCommands, u"XLMAIN:50"},
    {kWindowClassCopyCommands, u"FMPRO3APP:772"},
    {kWindowClassCopyCommands, u"IEFrame:264"},
    {kWindowClassCopyCommands, u"EudoraMainWindow:57634"},
    {kWindowClassCopyCommands, u"ATH_Note:40124"},
    {kWindowClassCopyCommands, u"rctrl_renwnd32:12289"},
    {kWindowClassCopyCommands, u"HH Parent:6003"},
    {kWindowNameCopyCommands, u"Microsoft PowerPoint:33"},
    {kWindowNameCopyCommands, u"Netscape:57634"},
};

std::optional<std::u16string> readText(HKEY key, const std::u16string& name) {
    DWORD type = 0;
    DWORD size = 0;
    // The first call asks for the type and the size in bytes; anything but REG_SZ counts as
    // missing, which also ends the caller's search.
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    std::u16string text(size / sizeof(char16_t), u'\0');
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                         &size) != ERROR_SUCCESS)
        return std::nullopt;
    text.resize(std::min<size_t>(text.size(), size / sizeof(char16_t)));
    // The stored bytes include the terminating NUL, so the text is cut there: "XLMAIN:50" takes 20
    // bytes and comes back as 9 characters.
    if (size_t end = text.find(u'\0'); end != std::u16string::npos)
        text.resize(end);
    return text;
}

// Leading decimal digits, as atoi reads them.
int leadingNumber(std::u16string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    long long number = 0;
    // Clamping at every digit keeps the product within long long however long the text is;
    // "99999999999" gives 2147483647.
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        number = std::min<long long>(number * 10 + (text[at] - u'0'), 0x7fffffff);
    return int(negative ? -number : number);
}

std::u16string toU16(const std::string& text) {
    return QString::fromStdString(text).toStdU16String();
}

} // namespace

int LookupCopyCommand(const std::u16string& subkey, const std::u16string& text) {
    HKEY key = nullptr;
    // A missing table has no commands.
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, (kTableKey + u"\\" + subkey).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return 0;
    int command = 0;
    for (int index = 0;; ++index) {
        std::optional<std::u16string> value =
            readText(key, u"CopyCommand" + QString::number(index).toStdU16String());
        if (!value)
            break;
        const size_t colon = value->rfind(u':');
        if (colon == std::u16string::npos)
            continue;
        // A match ends the search even if its number reads as 0, and an empty text before the
        // colon matches everything.
        if (text.find(value->substr(0, colon)) != std::u16string::npos) {
            command = leadingNumber(std::u16string_view(*value).substr(colon + 1));
            break;
        }
    }
    RegCloseKey(key);
    return command;
}

int CopyCommandFor(Desktop& desktop, HWND window) {
    std::optional<WindowFacts> facts = desktop.Facts(window);
    if (!facts)
        return 0;
    if (facts->title.find(u"一太郎") != std::u16string::npos)
        return 32934;
    if (facts->title.find(u"- Microsoft ｲﾝﾀｰﾈｯﾄ ｴｸｽﾌﾟﾛｰﾗ") != std::u16string::npos)
        return 264;
    int command = LookupCopyCommand(kWindowClassCopyCommands, toU16(facts->className));
    if (command == 0)
        command = LookupCopyCommand(kWindowNameCopyCommands, facts->title);
    // The default class table has 12289 for this class, so the 0 has to override the lookup when
    // the focused window is the editor.
    if (facts->className == "rctrl_renwnd32") {
        std::optional<WindowFacts> focus = desktop.Facts(desktop.FocusWindowOf(window));
        if (focus && focus->className == "_WwG")
            return 0;
    }
    return command;
}

void WriteDefaultCopyCommands() {
    // Old values go first, so that a longer earlier table leaves no extra numbered entries behind.
    RemoveCopyCommands();
    int index[2] = {0, 0};
    for (const DefaultEntry& entry : kDefaults) {
        const bool byName = std::u16string(entry.subkey) == kWindowNameCopyCommands;
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, (kTableKey + u"\\" + entry.subkey).c_str(), 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
            continue;
        // Each subkey counts by itself, false as 0 for classes and true as 1 for titles, so
        // "Netscape:57634" becomes CopyCommand1 of the title table. A key that cannot be made uses
        // up no number.
        const std::u16string name =
            u"CopyCommand" + QString::number(index[byName]++).toStdU16String();
        const std::u16string value = entry.value;
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       DWORD((value.size() + 1) * sizeof(char16_t)));
        RegCloseKey(key);
    }
}

void RemoveCopyCommands() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kTableKey.c_str());
}
