// Fuzzes the readers of stored preferences with damaged records: any type,
// any number and any length for the values the programs read at start (the
// shared fonts, the UI language, window places and corners, pauses and
// waits), and any bytes for a font kept in a workspace file. Every reader
// gives a value its users can take, or its default: a font with sizes a
// screen can draw, a window rectangle whose sums do not overflow, a number
// within its bounds.

#include "framework/commonpreffiles.h"
#include "framework/fontprefs.h"
#include "framework/fontrecord.h"
#include "framework/preffile.h"
#include "framework/storednumber.h"
#include "framework/storedwindowplace.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzzinput.h"
#include "platform/led/textfont.h"
#include "platform/registry/registry.h"
#include "platform/testing/tempdir.h"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct StoredValue {
    const char* key;
    const char* name;
};

constexpr char kFonts[] = "Software\\Varnel\\Quorin\\CommonPreferences\\Fonts";
constexpr char kCommon[] = "Software\\Varnel\\Quorin\\CommonPreferences";
constexpr char kQuick[] = "Software\\Varnel\\Quorin\\QnSnapra\\QnSnapra Preferences";
constexpr char kTyping[] = "Software\\Varnel\\Quorin\\QnKeyra\\QnKeyra Preferences";

constexpr std::array<StoredValue, 14> kValues{{
    {kFonts, "Japanese"},
    {kFonts, "English"},
    {kFonts, "Chinese"},
    {kCommon, "CurrentUILanguage"},
    {kCommon, "UseOSUserDefaultUILanguage"},
    {kQuick, "MainWindowLeft"},
    {kQuick, "MainWindowTop"},
    {kQuick, "MainWindowWidth"},
    {kQuick, "MainWindowHeight"},
    {kQuick, "TickCount"},
    {kTyping, "MainWindowLeft"},
    {kTyping, "MainWindowTop"},
    {kTyping, "MainWindowWidth"},
    {kTyping, "WaitBeforeKeyboardEventCtrlV"},
}};

// A preference file on a key of the table.
class FileOn : public PrefFile {
public:
    FileOn(const char* application, const char* section) {
        SetLocation("Varnel", application, section);
    }
};

void plant(const StoredValue& value, DWORD type, const std::vector<BYTE>& data) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, value.key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, value.name, 0, type, data.data(), DWORD(data.size()));
    RegCloseKey(key);
}

std::vector<BYTE> bytesOfNumber(int32_t number) {
    const auto bits = uint32_t(number);
    return {BYTE(bits), BYTE(bits >> 8), BYTE(bits >> 16), BYTE(bits >> 24)};
}

// A record of a font's fields, each of them any number, or bytes of any length.
std::vector<BYTE> fontRecord(FuzzInput& in) {
    std::vector<BYTE> record;
    for (int field = 0; field < 5; ++field) {
        const std::vector<BYTE> number = bytesOfNumber(in.number());
        record.insert(record.end(), number.begin(), number.end());
    }
    while (record.size() < sizeof(LOGFONTA))
        record.push_back(in.byte());
    return record;
}

// One damaged value: a number, a font record, bytes, a text or a number of
// the wrong length, of any type. `hugeLeft` allows one value longer than any
// preference per input: writing more is only slow.
void plantOne(FuzzInput& in, bool& hugeLeft) {
    const StoredValue& value = kValues[in.byte() % kValues.size()];
    const BYTE kind = in.byte();
    DWORD type = REG_DWORD;
    std::vector<BYTE> data;
    const bool huge = hugeLeft && kind == 0xFF && in.byte() == 0xFF;
    hugeLeft = hugeLeft && !huge;
    switch (huge ? 4 : kind % 4) {
    case 0:
        data = bytesOfNumber(in.number());
        break;
    case 1:
        type = REG_BINARY;
        data = fontRecord(in);
        break;
    case 2:
        type = in.byte();
        data.resize(in.byte() % 70);
        for (BYTE& b : data)
            b = in.byte();
        break;
    case 3:
        type = REG_SZ;
        for (char16_t c : in.text(u"EnglishJapanese 0123456789"))
            data.push_back(BYTE(c));
        data.push_back(0);
        break;
    default:
        type = in.byte() % 2 ? REG_SZ : REG_BINARY;
        data.assign((size_t(1) << 20) + 1, 'a');
        break;
    }
    plant(value, type, data);
}

void checkFont(const LOGFONTA& font) {
    FuzzCheck(IsSoundFont(font), "a font read has sizes a screen can draw");
    const TextFont text = TextFontFromLogFont(font);
    FuzzCheck(text.pointSize >= 0 && text.pointSize < 100000, "a font read has a point size");
}

void checkRect(const RECT& rect) {
    const int64_t width = int64_t(rect.right) - rect.left;
    const int64_t height = int64_t(rect.bottom) - rect.top;
    FuzzCheck(width >= 1 && width <= kWidestWindow && height >= 1 && height <= kWidestWindow,
              "a window read has a size a screen can hold");
}

void readEverything() {
    for (const char* language : {"Japanese", "English", "Chinese", "Korean"})
        checkFont(GetFontPref(language, true));
    std::string text;
    VrCommonPrefsFile().GetString("CurrentUILanguage", text);
    FuzzCheck(text.size() <= (size_t(1) << 20), "a text read is no longer than a preference");

    constexpr LONG kUnplaced = LONG(0x80000000);
    constexpr RECT kFallback{kUnplaced, kUnplaced, kUnplaced + 400, kUnplaced + 300};
    for (const char* program : {"QnSnapra", "QnKeyra"}) {
        FileOn file(program, (std::string(program) + " Preferences").c_str());
        checkRect(ReadWindowRect(file, "MainWindow", kFallback));
        const LONG top = ReadWindowCoordinate(file, "MainWindowTop").value_or(400);
        const LONG left = ReadWindowCoordinate(file, "MainWindowLeft").value_or(400);
        const LONG width = ReadWindowExtent(file, "MainWindowWidth").value_or(100);
        checkRect({left, top, left + width, top + 50});
        for (const char* name : {"TickCount", "WaitBeforeKeyboardEventCtrlV"}) {
            const LONG number = ReadLongWithin(file, name, 0, 10000).value_or(100);
            FuzzCheck(number >= 0 && number <= 10000, "a number read lies within its bounds");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A registry of the driver's own, unless a test's main gave one.
    static const bool registry = [] {
        static TempDir folder("prefs-fuzz");
        setenv("QN_REGISTRY_DIR", folder.path().c_str(), 0);
        return true;
    }();
    (void)registry;
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel");
    FuzzInput in(data, size);
    // A font as a workspace file keeps it.
    const std::vector<BYTE> record = fontRecord(in);
    if (std::optional<LOGFONTA> font = FontFromRecord(record.data(), record.size()))
        checkFont(*font);
    bool hugeLeft = true;
    for (int planted = 0; planted < 24 && !in.empty(); ++planted)
        plantOne(in, hugeLeft);
    readEverything();
    // A window's corner as the panel keeps it, as text.
    std::string corner;
    for (char16_t c : in.text(u"0123456789-, "))
        corner.push_back(char(c));
    if (const std::optional<POINT> read = WindowCornerFromText(corner))
        FuzzCheck(read->x >= -kFarthestWindowCoordinate && read->x <= kFarthestWindowCoordinate &&
                      read->y >= -kFarthestWindowCoordinate && read->y <= kFarthestWindowCoordinate,
                  "a corner read lies on a screen's coordinates");
    return 0;
}
