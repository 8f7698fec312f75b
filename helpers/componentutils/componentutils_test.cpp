// Hd1AppletTools.CheckComponent as an outside automation client uses it:
// loaded through COM from the test's registry, asked about applets written
// into that registry, showing the stand-in of the quick translation window,
// keeping the panel flag and version records, and reading module versions.

#include "editor/document/standins/appletstandins.h"
#include "helpers/componentutils/checkcomponentinterfaces.h"
#include "helpers/componentutils/versiontext.h"
#include "platform/com/activation.h"
#include "platform/com/classesroot.h"
#include "platform/com/combstr.h"
#include "platform/com/comptr.h"
#include "platform/com/comvariant.h"
#include "platform/com/errorinfo.h"
#include "platform/registry/scopedkey.h"
#include "platform/testing/coreapplication.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <QString>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>

namespace {

using Calls = std::vector<AppletCall>;

// QString takes the path's bytes as UTF-8; the registry and the component's methods want UTF-16.
std::u16string utf16(const std::filesystem::path& path) {
    return QString::fromStdString(path.string()).toStdU16String();
}

// A value of any type under HKEY_CLASSES_ROOT or HKEY_CURRENT_USER.
void writeValue(HKEY root, const std::u16string& key, const char16_t* name, DWORD type,
                const void* data, DWORD size) {
    ScopedKey opened;
    // A failed ASSERT leaves only this helper: the calling test is marked as failed but runs on
    // with the value unwritten.
    ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                              nullptr, opened.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(opened.get(), name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
}

void writeText(HKEY root, const std::u16string& key, const char16_t* name,
               const std::u16string& text) {
    // The size is in bytes and includes the ending zero: the text "1" is stored as (1 + 1) * 2 = 4
    // bytes.
    writeValue(root, key, name, REG_SZ, text.c_str(), DWORD((text.size() + 1) * 2));
}

void writeNumber(HKEY root, const std::u16string& key, const char16_t* name, DWORD number) {
    writeValue(root, key, name, REG_DWORD, &number, sizeof number);
}

class ComponentUtilsTest : public testing::Test {
protected:
    // One registration serves every test of the suite. The library is loaded by hand first,
    // because COM can find it by ProgID only after its own DllRegisterServer has written the
    // entries.
    static void SetUpTestSuite() {
        StartTestCoreApplication();
        library = dlopen(HD1APPLETTOOLS, RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(library) << dlerror();
        ASSERT_EQ(entryPoint("DllRegisterServer")(), S_OK);
        ASSERT_TRUE(RegisterAppletStandIn(AppletStandIn::Snapra));
    }
    static void TearDownTestSuite() {
        UnregisterAppletStandIn(AppletStandIn::Snapra);
        // When loading failed there is no entry point to call, and calling the null result of
        // dlsym would crash the teardown.
        if (library)
            entryPoint("DllUnregisterServer")();
    }
    void SetUp() override {
        // A second CoInitialize on the same thread answers S_FALSE, so S_OK also shows that no
        // earlier call was left without its CoUninitialize.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ForgetAppletCalls();
    }
    void TearDown() override {
        ForgetAppletCalls();
        CoUninitialize();
    }

    // The cast fits exports that take no argument and return an HRESULT. It is used for
    // DllRegisterServer and DllUnregisterServer; DllCanUnloadNow is looked up with its own type.
    static DllRegisterServerFunction entryPoint(const char* name) {
        return reinterpret_cast<DllRegisterServerFunction>(dlsym(library, name));
    }

    // Goes the way of an outside client: ProgID to CLSID, then CLSID to object. ASSERT cannot be
    // used in a function that returns a value, so after a failure an empty pointer comes back and
    // each test checks it before use.
    static ComPtr<ICheckComponent3> create() {
        CLSID clsid{};
        ComPtr<ICheckComponent3> component;
        EXPECT_EQ(CLSIDFromProgID(u"Hd1AppletTools.CheckComponent", &clsid), S_OK);
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<ICheckComponent3>,
                                   component.putVoid()),
                  S_OK);
        return component;
    }

    // The -1 is neither of the two answers, so a call that succeeds without writing its result is
    // noticed.
    static LONG query(ICheckComponent3& component, const std::u16string& progId) {
        LONG found = -1;
        EXPECT_EQ(component.QueryComponent(ComBstr(progId).get(), &found), S_OK);
        return found;
    }

    // The dlopen handle is static because the setup and teardown of the suite are static functions
    // and run without a fixture object.
    static inline void* library = nullptr;
};

TEST_F(ComponentUtilsTest, RegistrationNamesTheLibraryAndServesEveryInterface) {
    const std::u16string classKey = u"CLSID\\{B40EE3D7-66BB-47A2-8A03-2E425C0E675C}";
    EXPECT_EQ(ClassesRoot::ReadDefault(u"Hd1AppletTools.CheckComponent"),
              u"Varnel Ryx CheckComponent Class");
    EXPECT_EQ(ClassesRoot::ReadDefault(u"Hd1AppletTools.CheckComponent\\CurVer"),
              u"Hd1AppletTools.CheckComponent.1");
    // The registered path is compared with the canonical one, so a link or a relative part in
    // HD1APPLETTOOLS does not make the test fail.
    EXPECT_EQ(ClassesRoot::ReadDefault(classKey + u"\\InprocServer32"),
              utf16(std::filesystem::canonical(HD1APPLETTOOLS)));
    // An Apartment object created on a single-threaded apartment's thread, which CoInitialize
    // makes of this one, lives there and is called directly, without a proxy.
    EXPECT_EQ(ClassesRoot::ReadNamed(classKey + u"\\InprocServer32", u"ThreadingModel"),
              u"Apartment");
    EXPECT_EQ(ClassesRoot::ReadDefault(classKey + u"\\TypeLib"),
              u"{6040C36C-3AF7-452D-AE79-5A7425C84204}");

    ComPtr<ICheckComponent3> component = create();
    ASSERT_TRUE(component);
    EXPECT_TRUE(component.query<ICheckComponent>());
    EXPECT_TRUE(component.query<ICheckComponent2>());
    ComPtr<ISupportErrorInfo> errors = component.query<ISupportErrorInfo>();
    ASSERT_TRUE(errors);
    // A client asks this before it relies on GetErrorInfo. The object says yes for the first
    // interface and no for the third, so the answer does not extend to derived interfaces.
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IidOf<ICheckComponent>), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IidOf<ICheckComponent3>), S_FALSE);

    // Late-bound callers find every operation of the three interfaces.
    for (const auto& [name, dispId] :
         std::vector<std::pair<const char16_t*, DISPID>>{{u"QueryComponent", 1},
                                                         {u"Command", 4},
                                                         {u"IsShowPanel", 12},
                                                         {u"GetVersion", 15},
                                                         {u"CommandEx", 22}}) {
        // The expected ids are written out instead of being taken from the interface tables, so a
        // renumbering there fails here. Clients may have the numbers compiled in.
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID found = 0;
        EXPECT_EQ(component->GetIDsOfNames(GUID_NULL, names, 1, 0, &found), S_OK);
        EXPECT_EQ(found, dispId) << QString::fromStdU16String(name).toStdString();
    }

    // A script's call: QueryComponent by name, its answer the result.
    LPOLESTR queryName[] = {const_cast<LPOLESTR>(u"QueryComponent")};
    DISPID queryId = 0;
    ASSERT_EQ(component->GetIDsOfNames(GUID_NULL, queryName, 1, 0, &queryId), S_OK);
    ComVariant progId(std::u16string_view(u"Hd1AppletTools.CheckComponent")), result;
    VARIANT arguments[1] = {progId};
    // QueryComponent has two parameters, but a late-bound call passes one: the LONG* is left out
    // and its value comes back in the result variant.
    DISPPARAMS parameters{arguments, nullptr, 1, 0};
    EXPECT_EQ(component->Invoke(queryId, GUID_NULL, 0, DISPATCH_METHOD, &parameters, &result,
                                nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 1) << "the library itself is an installed component";

    // The library stays while an object of it lives.
    auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(library, "DllCanUnloadNow"));
    EXPECT_EQ(canUnload(), S_FALSE);
    // Both pointers hold references to the same object, so the library becomes idle only once the
    // second is released as well.
    component = nullptr;
    errors = nullptr;
    EXPECT_EQ(canUnload(), S_OK);
}

TEST_F(ComponentUtilsTest, AComponentIsInstalledWhenItsServerFileExists) {
    TempDir folder;
    // The blank in the name gives the quoting cases their meaning: a path cut at the first blank
    // would end in "applet", which does not exist.
    const std::filesystem::path program = folder / "applet program";
    // This name hides the fixture's dlopen handle for the rest of the test.
    const std::filesystem::path library = folder / "applet.so";
    // InstalledServerFile looks only for a regular file, so the contents do not matter and the
    // program needs no execute permission.
    std::ofstream(program) << "#!/bin/sh\n";
    std::ofstream(library) << "library";
    const std::u16string missing = utf16(folder / "gone");
    // An empty optional means that the key is not written at all, which is a different case from a
    // key that names a missing file.
    struct Case {
        const char* name;
        std::optional<std::u16string> localServer;
        std::optional<std::u16string> inprocServer;
        LONG found;
    };
    // A program that is missing, or is a folder, passes the search on to the library. In the last
    // case the whole text is one path, so a file called "applet program -Embedding" is looked for,
    // and the answer is 0.
    const std::vector<Case> cases{
        {"the program's plain path", utf16(program), std::nullopt, 1},
        {"the program's path quoted", u"\"" + utf16(program) + u"\"", std::nullopt, 1},
        {"quoted, with switches", u"\"" + utf16(program) + u"\" -Automation /x", std::nullopt, 1},
        {"a program that is gone, and a library", missing, utf16(library), 1},
        {"a folder, and a library", utf16(folder.path()), utf16(library), 1},
        {"only a library", std::nullopt, utf16(library), 1},
        {"a program and a library that are gone", missing, missing, 0},
        {"no server at all", std::nullopt, std::nullopt, 0},
        {"an unquoted path with blanks is one path", utf16(program) + u" -Embedding", std::nullopt,
         0},
    };
    ComPtr<ICheckComponent3> component = create();
    ASSERT_TRUE(component);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Every case has a ProgID and a class of its own, so keys written for one case cannot
        // answer for another: the first is Fixture.ComponentA, the ninth Fixture.ComponentI.
        const std::u16string progId = u"Fixture.Component" + std::u16string(1, u'A' + char16_t(i));
        // From the seventh case on the letter is G or later and no hex digit. That does no harm,
        // because InstalledServerFile uses the CLSID as the name of a key and does not parse it.
        const std::u16string clsid =
            u"{00000000-0000-0000-0000-0000000000" + std::u16string(1, u'A' + char16_t(i)) + u"0}";
        writeText(HKEY_CLASSES_ROOT, progId + u"\\CLSID", u"", clsid);
        if (c.localServer)
            writeText(HKEY_CLASSES_ROOT, u"CLSID\\" + clsid + u"\\LocalServer32", u"",
                      *c.localServer);
        if (c.inprocServer)
            writeText(HKEY_CLASSES_ROOT, u"CLSID\\" + clsid + u"\\InprocServer32", u"",
                      *c.inprocServer);
        EXPECT_EQ(query(*component, progId), c.found) << c.name;
        // One object runs through all the cases, so the seventh also shows that a failed query
        // clears the 1 left by the sixth.
        LONG found = -1;
        EXPECT_EQ(component->IsComponent(&found), S_OK);
        EXPECT_EQ(found, c.found) << c.name;
    }

    // A ProgID whose CLSID is missing or not text, and no ProgID at all.
    writeNumber(HKEY_CLASSES_ROOT, u"Fixture.NumberClass\\CLSID", u"", 7);
    for (const char16_t* progId : {u"Fixture.Unknown", u"Fixture.NumberClass", u""})
        EXPECT_EQ(query(*component, progId), 0) << QString::fromStdU16String(progId).toStdString();
    LONG found = -1;
    // A null BSTR stands for an empty string in COM, so it has to give the same answer as the
    // empty ProgID above, and no error.
    EXPECT_EQ(component->QueryComponent(nullptr, &found), S_OK);
    EXPECT_EQ(found, 0);
}

TEST_F(ComponentUtilsTest, ShowAndCommandStartTheComponentAndHandTheTextOnUnchanged) {
    // Expected after a Command that succeeds and absent after one that fails: the window is not
    // asked for when the applet refused the command.
    const AppletCall getHwnd{u"GetHwnd"};
    // The emoji lies outside the basic plane and takes two UTF-16 units, so the text also shows
    // that surrogate pairs arrive whole.
    const std::u16string text = u"한국어 😀 テキスト";
    struct Case {
        const char* name;
        std::function<HRESULT(ICheckComponent3&, LONG*)> call;
        std::optional<HRESULT> commandFails;
        std::optional<HRESULT> getHwndFails;
        LONG shown;
        Calls calls;
    };
    const std::vector<Case> cases{
        {"Show",
         [](ICheckComponent3& c, LONG* shown) { return c.Show(shown); },
         std::nullopt,
         std::nullopt,
         1,
         {{u"Command", 0, std::nullopt, std::nullopt}, getHwnd}},
        {"ShowEx",
         [](ICheckComponent3& c, LONG* shown) { return c.ShowEx(nullptr, shown); },
         std::nullopt,
         std::nullopt,
         1,
         {{u"Command", 0, std::nullopt, std::nullopt}, getHwnd}},
        {"Command with text beyond code page 932",
         [&](ICheckComponent3& c, LONG* shown) { return c.Command(7, ComBstr(text).get(), shown); },
         std::nullopt,
         std::nullopt,
         1,
         {{u"Command", 7, text, std::nullopt}, getHwnd}},
        {"CommandEx with an empty text",
         [](ICheckComponent3& c, LONG* shown) {
             // The command number arrives as a signed number of the same 32 bits: 4294967295 is
             // 0xffffffff and is recorded as -1. An empty text arrives as an empty text, while a
             // null one is recorded as none.
             return c.CommandEx(4294967295u, ComBstr(u"").get(), nullptr, shown);
         },
         std::nullopt,
         std::nullopt,
         1,
         {{u"Command", -1, u"", std::nullopt}, getHwnd}},
        {"the applet's Command fails",
         [](ICheckComponent3& c, LONG* shown) { return c.Command(2, nullptr, shown); },
         E_FAIL,
         std::nullopt,
         0,
         {{u"Command", 2, std::nullopt, std::nullopt}}},
        {"the applet's GetHwnd fails",
         [](ICheckComponent3& c, LONG* shown) { return c.Show(shown); },
         std::nullopt,
         E_FAIL,
         0,
         {{u"Command", 0, std::nullopt, std::nullopt}, getHwnd}},
    };
    for (const Case& c : cases) {
        // Each case is compared with its own calls alone, so the record of the one before has to
        // go first.
        ForgetAppletCalls();
        if (c.commandFails)
            ScriptAppletResult(AppletStandIn::Snapra, u"Command", *c.commandFails);
        if (c.getHwndFails)
            ScriptAppletResult(AppletStandIn::Snapra, u"GetHwnd", *c.getHwndFails);
        ComPtr<ICheckComponent3> component = create();
        ASSERT_TRUE(component);
        ASSERT_EQ(query(*component, ProgIdOf(AppletStandIn::Snapra)), 1) << c.name;
        LONG shown = -1;
        // A failure inside the applet does not become the method's own result: the call still
        // answers S_OK, and the 0 in shown is what tells the client.
        EXPECT_EQ(c.call(*component, &shown), S_OK) << c.name;
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(RecordedAppletCalls(AppletStandIn::Snapra), c.calls) << c.name;
    }
}

TEST_F(ComponentUtilsTest, NothingIsShownWithoutAComponentFound) {
    ComPtr<ICheckComponent3> component = create();
    ASSERT_TRUE(component);
    LONG shown = -1;
    EXPECT_EQ(component->Show(&shown), S_OK);
    EXPECT_EQ(shown, 0) << "a new object has no component";
    // A failed query after a found one leaves the ProgID, unused.
    ASSERT_EQ(query(*component, ProgIdOf(AppletStandIn::Snapra)), 1);
    EXPECT_EQ(query(*component, u"Nobody.Application"), 0);
    EXPECT_EQ(component->Command(1, ComBstr(u"text").get(), &shown), S_OK);
    EXPECT_EQ(shown, 0);
    // An answer of 0 could also come from a failed call; the empty list shows that the applet was
    // not called at all.
    EXPECT_EQ(RecordedAppletCalls(AppletStandIn::Snapra), Calls{});
}

TEST_F(ComponentUtilsTest, ThePanelFlagIsOneForEveryComponent) {
    // The path is written out again and not shared with panelflag.cpp, so moving the flag to
    // another key fails this test.
    const std::u16string key = u"SOFTWARE\\Varnel\\Quorin\\VeskComponentUtils\\Common";
    // Only the first two bytes of this number are stored, which gives a value with neither the
    // type nor the size that PanelShown accepts.
    const DWORD shortNumber = 1;
    struct Case {
        const char* name;
        std::function<void()> store;
        LONG shown;
    };
    // The first case deletes the whole key and the others overwrite one value, so none depends on
    // what was stored before. A value of the wrong type counts as missing: the text "1" leaves the
    // panel shown, while the number 1 hides it.
    const std::vector<Case> cases{
        {"nothing stored", [&] { RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()); }, 1},
        {"0 stored", [&] { writeNumber(HKEY_CURRENT_USER, key, u"ShowPanel", 0); }, 1},
        {"1 stored: hidden", [&] { writeNumber(HKEY_CURRENT_USER, key, u"ShowPanel", 1); }, 0},
        {"a text instead of a number",
         [&] { writeText(HKEY_CURRENT_USER, key, u"ShowPanel", u"1"); }, 1},
        {"two bytes instead of four",
         [&] { writeValue(HKEY_CURRENT_USER, key, u"ShowPanel", REG_BINARY, &shortNumber, 2); }, 1},
    };
    ComPtr<ICheckComponent3> component = create();
    ASSERT_TRUE(component);
    for (const Case& c : cases) {
        c.store();
        for (const char16_t* progId : {u"QnSnapra.Application", u"Any.Thing"}) {
            LONG shown = -1;
            EXPECT_EQ(component->IsShowPanel(ComBstr(progId).get(), &shown), S_OK);
            EXPECT_EQ(shown, c.shown) << c.name;
        }
    }
    // Hiding stores 1 (against the value's name), showing 0.
    for (LONG show : {0, 1}) {
        EXPECT_EQ(component->ShowPanelMode(ComBstr(u"Any.Thing").get(), show), S_OK);
        LONG shown = -1;
        // The flag is set through one ProgID and read through none, which works because neither
        // method uses it.
        EXPECT_EQ(component->IsShowPanel(nullptr, &shown), S_OK);
        EXPECT_EQ(shown, show);
        // The registry is also read directly. If both methods lost their inversion they would
        // still agree with each other, and only the stored number would show it.
        ScopedKey opened;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, opened.put()),
                  ERROR_SUCCESS);
        DWORD stored = 0, size = sizeof stored, type = 0;
        ASSERT_EQ(RegQueryValueExW(opened.get(), u"ShowPanel", nullptr, &type,
                                   reinterpret_cast<BYTE*>(&stored), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, REG_DWORD);
        EXPECT_EQ(stored, show ? 0u : 1u);
    }
}

TEST_F(ComponentUtilsTest, VersionTextsAreReadAsTheirFormatSays) {
    struct Case {
        const char16_t* text;
        int read;
        VersionNumbers numbers;
    };
    for (const Case& c : std::vector<Case>{
             {u"1, 0, 3, 90", 4, {1, 0, 3, 90}},
             {u"1,0,3,90", 4, {1, 0, 3, 90}},
             {u" 2,\t 0,  5, 7 and more", 4, {2, 0, 5, 7}},
             {u"1.0.3.90", 1, {1, 9, 9, 9}},
             {u"3 ,4, 5, 6", 1, {3, 9, 9, 9}},
             {u"-1, +2, 4294967295, 4294967296", 4, {0xffffffff, 2, 0xffffffff, 0}},
             {u"", 0, {9, 9, 9, 9}},
             {u"v1, 2", 0, {9, 9, 9, 9}},
         }) {
        // The 9s show which numbers were left untouched: a text that ends after its first number
        // gives {1, 9, 9, 9}.
        VersionNumbers numbers{9, 9, 9, 9};
        EXPECT_EQ(ReadVersionNumbers(c.text, numbers), c.read)
            << QString::fromStdU16String(c.text).toStdString();
        EXPECT_EQ(numbers, c.numbers) << QString::fromStdU16String(c.text).toStdString();
    }
    // Numbers are written as signed: 0xfffffffe is 4294967294, and less 4294967296 that is -2.
    // Reading accepts the minus sign, so the number survives the way there and back.
    EXPECT_EQ(VersionText({1, 2, 0xfffffffe, 4}), u"1, 2, -2, 4");
}

TEST_F(ComponentUtilsTest, VersionRecordsLiveUnderTheKeyTheCallerNames) {
    ComPtr<ICheckComponent3> component = create();
    ASSERT_TRUE(component);
    struct Case {
        const char* name;
        const char16_t* subKey;
        const char16_t* componentKey;
        std::u16string key;
        VersionNumbers numbers;
        std::u16string text;
    };
    // With no subkey the suite's own key is used. A subkey with or without its closing backslash
    // gives a path with a single one before the component key. In the last case 2147483648 is
    // stored as 2147483648 - 4294967296 = -2147483648.
    for (const Case& c : std::vector<Case>{
             {"the suite's key",
              nullptr,
              u"Tools",
              u"Software\\Varnel\\Quorin\\Tools",
              {1, 2, 3, 4},
              u"1, 2, 3, 4"},
             {"a subkey with its backslash",
              u"Software\\Maker\\",
              u"Tool",
              u"Software\\Maker\\Tool",
              {5, 6, 7, 8},
              u"5, 6, 7, 8"},
             {"numbers past 2147483647",
              u"Software\\Maker",
              u"Big",
              u"Software\\Maker\\Big",
              {4294967295u, 2147483648u, 0, 1},
              u"-1, -2147483648, 0, 1"},
         }) {
        const VersionNumbers& n = c.numbers;
        EXPECT_EQ(component->PutVersion(ComBstr(c.subKey).get(), ComBstr(c.componentKey).get(),
                                        n[0], n[1], n[2], n[3]),
                  S_OK)
            << c.name;
        // Reading the value directly checks the key's place and the form of the text, which a
        // round trip through PutVersion and GetVersion alone would not.
        ScopedKey opened;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, c.key.c_str(), 0, KEY_READ, opened.put()),
                  ERROR_SUCCESS)
            << c.name;
        // The longest text has four numbers of 11 characters and three separators of 2, so 50
        // characters and the ending zero, which fits.
        char16_t stored[64] = {};
        DWORD size = sizeof stored, type = 0;
        ASSERT_EQ(RegQueryValueExW(opened.get(), u"Version", nullptr, &type,
                                   reinterpret_cast<BYTE*>(stored), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, REG_SZ) << c.name;
        EXPECT_EQ(std::u16string(stored), c.text) << c.name;
        VersionNumbers read{9, 9, 9, 9};
        EXPECT_EQ(component->GetVersion(ComBstr(c.subKey).get(), ComBstr(c.componentKey).get(),
                                        &read[0], &read[1], &read[2], &read[3]),
                  S_OK);
        EXPECT_EQ(read, c.numbers) << c.name;
    }

    // What cannot be read gives four zeros.
    writeNumber(HKEY_CURRENT_USER, u"Software\\Maker\\Numeric", u"Version", 1);
    // This record is a text and is accepted as one, unlike the number above it, which
    // ReadVersionRecord refuses for its type.
    writeText(HKEY_CURRENT_USER, u"Software\\Maker\\Dotted", u"Version", u"1.0.3.90");
    struct Missing {
        const char16_t* componentKey;
        HRESULT result;
        VersionNumbers numbers;
    };
    for (const Missing& c : std::vector<Missing>{
             {u"Nowhere", S_FALSE, {0, 0, 0, 0}},
             {u"Numeric", S_FALSE, {0, 0, 0, 0}},
             {u"Dotted", S_OK, {1, 0, 0, 0}},
         }) {
        VersionNumbers read{9, 9, 9, 9};
        EXPECT_EQ(component->GetVersion(ComBstr(u"Software\\Maker").get(),
                                        ComBstr(c.componentKey).get(), &read[0], &read[1], &read[2],
                                        &read[3]),
                  c.result);
        EXPECT_EQ(read, c.numbers) << QString::fromStdU16String(c.componentKey).toStdString();
    }
}

TEST_F(ComponentUtilsTest, FileVersionReadsAModulesVersionInformation) {
    ComPtr<ICheckComponent3> component = create();
    ASSERT_TRUE(component);
    struct Case {
        std::string file;
        HRESULT result;
        VersionNumbers numbers;
    };
    // The first line has to follow the version information built into the library. A file without
    // such information and a file that does not exist give the same S_FALSE and zeros, so a client
    // cannot tell them apart.
    for (const Case& c : std::vector<Case>{
             {HD1APPLETTOOLS, S_OK, {1, 0, 0, 1}},
             {"/bin/sh", S_FALSE, {0, 0, 0, 0}},
             {"/nonexistent/library.so", S_FALSE, {0, 0, 0, 0}},
         }) {
        VersionNumbers read{9, 9, 9, 9};
        EXPECT_EQ(component->FileVersion(ComBstr(utf16(c.file)).get(), &read[0], &read[1], &read[2],
                                         &read[3]),
                  c.result)
            << c.file;
        EXPECT_EQ(read, c.numbers) << c.file;
    }
}

} // namespace
