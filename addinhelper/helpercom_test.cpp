// The add-in auxiliary as a word processor's add-in reaches it by ProgID:
// its registration, the settings it keeps per add-in product, the pair
// that suits a text, its forwarding to the translation helper, its
// messages and the add-in help it opens.

#include "addinhelper/addinhelpertesting.h"
#include "addinhelper/helpercominterfaces.h"
#include "addinhelper/openedfiles_testing.h"
#include "platform/com/activation.h"
#include "platform/com/classesroot.h"
#include "platform/com/combstr.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/registry/registry.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/tempdir.h"
#include "platform/testing/widgetapplication.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

std::u16string text(const ComBstr& value) {
    return value.str();
}

// Writes the value the object reads its add-in folder from. A failed ASSERT_EQ in here leaves this
// helper alone, and the calling test runs on.
void writeAddinFolder(const std::string& folder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                              "SOFTWARE\\Varnel\\Quorin\\QnSettingsDesk\\FileInformation", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The byte count takes in the terminating NUL, which REG_SZ data should carry; folder.size()
    // alone would store the text without its end.
    RegSetValueExA(key, "AddinFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   DWORD(folder.size() + 1));
    RegCloseKey(key);
}

// Gives each test its own COM initialisation, its own registered servers and an object created by
// ProgID, as an add-in would get it.
class HelperComTest : public testing::Test {
protected:
    static void SetUpTestSuite() { StartTestWidgetApplication(); }
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // The servers must be in place before the next line, because CreateByProgId finds the
        // class through its registration.
        servers_ = std::make_unique<ScopedAddinServers>();
        aid = CreateByProgId<IHelperCom3>(kHelperComProgId);
        ASSERT_TRUE(aid);
    }
    // Undoes SetUp in reverse: the object is released while its server still stands, and COM is
    // closed last. The members' destructors would come too late for this, since they run after
    // CoUninitialize, and would drop servers_ before aid.
    void TearDown() override {
        aid = nullptr;
        servers_.reset();
        CoUninitialize();
    }
    ComPtr<IHelperCom3> aid;
    std::unique_ptr<ScopedAddinServers> servers_;
};

// Both ProgIDs must lead to the same class, the plain one naming version 1 as current through
// CurVer.
TEST_F(HelperComTest, IsRegisteredUnderBothProgIdsWithTheProductsName) {
    EXPECT_EQ(ClassesRoot::ReadDefault(u"Hd1AddinAid.Interface\\CurVer"),
              u"Hd1AddinAid.Interface.1");
    CLSID independent{};
    CLSID versioned{};
    ASSERT_EQ(CLSIDFromProgID(u"Hd1AddinAid.Interface", &independent), S_OK);
    ASSERT_EQ(CLSIDFromProgID(u"Hd1AddinAid.Interface.1", &versioned), S_OK);
    EXPECT_EQ(independent, CLSID_HelperCom);
    EXPECT_EQ(versioned, CLSID_HelperCom);
    const auto description = ClassesRoot::ReadDefault(u"CLSID\\" + GuidToString(CLSID_HelperCom));
    ASSERT_TRUE(description);
    // Compares just the end, so the product name in front, which the registration script fills in,
    // may differ.
    EXPECT_TRUE(description->ends_with(u" HelperCom Class"));
    EXPECT_EQ(
        ClassesRoot::ReadNamed(u"CLSID\\" + GuidToString(CLSID_HelperCom) + u"\\InprocServer32",
                               u"ThreadingModel"),
        u"Apartment");
    // A living object keeps the library loaded. Once aid, the one reference held here, is dropped,
    // the answer turns to S_OK; TearDown then merely sets an already empty pointer to null.
    EXPECT_EQ(servers_->CanUnloadNow(false), S_FALSE);
    aid = nullptr;
    EXPECT_EQ(servers_->CanUnloadNow(false), S_OK);
}

// A product with nothing stored answers the default pair and an empty style with S_OK, so callers
// need no special case for a first run.
TEST_F(HelperComTest, KeepsEachProductsPairAndStyle) {
    ComBstr pair;
    ComBstr pref;
    ASSERT_EQ(aid->GetEngiePair(ComBstr(u"Writer").get(), pair.put()), S_OK);
    EXPECT_EQ(text(pair), u"English to Japanese");
    ASSERT_EQ(aid->GetEngiePref(ComBstr(u"Writer").get(), pref.put()), S_OK);
    EXPECT_EQ(text(pref), u"");

    ASSERT_EQ(aid->SetEngiePair(ComBstr(u"Writer").get(), ComBstr(u"Japanese to English").get(),
                                ComBstr(u"Formal").get()),
              S_OK);
    // An empty pair is accepted next to a style. Reading it back below gives the default pair,
    // while the style "Plain" is kept: the two values fall back separately.
    ASSERT_EQ(
        aid->SetEngiePair(ComBstr(u"一太郎").get(), ComBstr(u"").get(), ComBstr(u"Plain").get()),
        S_OK);
    aid->GetEngiePair(ComBstr(u"Writer").get(), pair.put());
    EXPECT_EQ(text(pair), u"Japanese to English");
    aid->GetEngiePref(ComBstr(u"Writer").get(), pref.put());
    EXPECT_EQ(text(pref), u"Formal");
    aid->GetEngiePair(ComBstr(u"一太郎").get(), pair.put());
    EXPECT_EQ(text(pair), u"English to Japanese");
    aid->GetEngiePref(ComBstr(u"一太郎").get(), pref.put());
    EXPECT_EQ(text(pref), u"Plain");

    // A product name is one key: no nesting, no way out of HelperHelper.
    ASSERT_EQ(aid->SetEngiePair(ComBstr(u"Writer\\Nested").get(), ComBstr(u"X to Y").get(),
                                ComBstr(u"Z").get()),
              S_OK);
    // Opening must fail here, so there is no handle to close.
    HKEY nested = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER,
                            "Software\\Varnel\\Quorin\\HelperHelper\\Writer\\Nested", 0, KEY_READ,
                            &nested),
              ERROR_SUCCESS);
    // SetEngiePair answered S_OK for this name, yet "X to Y" does not come back: the reader gets
    // the default, as for an unknown product.
    aid->GetEngiePair(ComBstr(u"Writer\\Nested").get(), pair.put());
    EXPECT_EQ(text(pair), u"English to Japanese");

    // The status goes to the current user's IchiTaro key as the value "Installed", read back below
    // as a DWORD.
    ASSERT_EQ(aid->SetTaroAddinStatus(1), S_OK);
    HKEY taro = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnSettingsDesk\\IchiTaro",
                            0, KEY_READ, &taro),
              ERROR_SUCCESS);
    DWORD installed = 0;
    // In and out: the buffer's size going in, the number of bytes stored coming back.
    DWORD size = sizeof installed;
    EXPECT_EQ(RegQueryValueExA(taro, "Installed", nullptr, nullptr,
                               reinterpret_cast<BYTE*>(&installed), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(installed, 1u);
    RegCloseKey(taro);
}

// Hiragana or a single kanji is enough to choose Japanese to English, even amid Latin letters as
// in "a 漢 b". Empty text and half-width katakana stay with English to Japanese.
TEST_F(HelperComTest, TellsThePairThatSuitsAText) {
    const std::vector<std::pair<std::u16string, std::u16string>> cases{
        {u"Hello, world", u"English to Japanese"},
        {u"", u"English to Japanese"},
        {u"ｶﾀｶﾅ only half-width", u"English to Japanese"},
        {u"こんにちは", u"Japanese to English"},
        {u"a 漢 b", u"Japanese to English"},
    };
    for (const auto& [given, expected] : cases) {
        ComBstr pair;
        ASSERT_EQ(aid->GetTransEnginePair(ComBstr(given).get(), pair.put()), S_OK);
        EXPECT_EQ(text(pair), expected) << QString::fromStdU16String(given).toStdString();
    }
}

// The object passes the work on, and a failure of the helper comes back as the same HRESULT
// instead of a general one.
TEST_F(HelperComTest, TranslatesThroughTheHelperAndReturnsItsFailures) {
    ScopedStandInServer standIn;
    ComBstr translation;
    ASSERT_EQ(aid->SyncTranslateForApp(ComBstr(u"English to Japanese").get(),
                                       ComBstr(u"I like the book.").get(), translation.put()),
              S_OK);
    EXPECT_FALSE(translation.view().empty());
    EXPECT_EQ(aid->SyncTranslateForApp(ComBstr(u"Klingon to Vulcan").get(), ComBstr(u"x").get(),
                                       translation.put()),
              TYPE_E_ELEMENTNOTFOUND);
    // The variable held the first translation; after the failed call it must be null, so no stale
    // text can pass for a result.
    EXPECT_TRUE(translation.isNull());
    ComBstr font;
    ASSERT_EQ(aid->GetTargetFontName(ComBstr(u"English to Japanese").get(), font.put()), S_OK);
    EXPECT_FALSE(font.view().empty());
}

// Follows the folder from unset to set, then opens help from a real one. With no value stored the
// call still succeeds and gives empty text.
TEST_F(HelperComTest, GivesTheAddinFolderAndOpensOnlyItsHelp) {
    ComBstr folder;
    ASSERT_EQ(aid->GetAddinFolder(folder.put()), S_OK);
    EXPECT_EQ(text(folder), u"");

    writeAddinFolder("C:\\Addins");
    ASSERT_EQ(aid->GetAddinFolder(folder.put()), S_OK);
    // The stored "C:\Addins" comes back with a closing backslash, so a caller can append a file
    // name directly.
    EXPECT_EQ(text(folder), u"C:\\Addins\\");

    TempDir addins("addins");
    // Creates an empty Guide.pdf in the temporary folder, so that the help file asked for below
    // exists.
    QFile help(QString::fromStdString((addins / "Guide.pdf").string()));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    writeAddinFolder(addins.path().string());
    // Must be in scope before the help calls, since it collects the files they open.
    OpenedFiles opened;
    ASSERT_EQ(aid->ShowAddinHelp(0, ComBstr(u"Guide.pdf").get()), S_OK);
    // A name leading out of the folder also answers S_OK, so the refusal shows just in the list:
    // two calls, one opened file.
    ASSERT_EQ(aid->ShowAddinHelp(0, ComBstr(u"..\\..\\etc\\passwd").get()), S_OK);
    ASSERT_EQ(opened.files.size(), 1);
    EXPECT_TRUE(opened.files.front().endsWith(QStringLiteral("/Guide.pdf")));

    ComBstr local;
    ASSERT_EQ(aid->GetLocalFolder(local.put()), S_OK);
    EXPECT_TRUE(local.view().ends_with(u"QnTaroHelper/"));
}

TEST_F(HelperComTest, ShowsItsMessagesInWarningBoxes) {
    DialogDriver driver;
    // The answers are queued before the calls, because a modal box holds its caller until someone
    // closes it. Two calls follow, hence two answers.
    driver.Answer({IDOK});
    driver.Answer({IDOK});
    ASSERT_EQ(aid->ShowHelper(0, nullptr), S_OK);
    ComBstr pref;
    // This call succeeds as well, though it shows a box; the count of two below covers it.
    ASSERT_EQ(aid->GetTransEnginePref(ComBstr(u"x").get(), pref.put()), S_OK);
    ASSERT_EQ(driver.Seen().size(), 2u);
    EXPECT_EQ(driver.Seen()[0].caption, QStringLiteral("アドイン補助モジュール"));
    EXPECT_EQ(driver.Seen()[0].texts.at(kMessageBoxTextId),
              QStringLiteral("この製品ではこのコマンドは使用できません。"));
}

TEST_F(HelperComTest, WithoutTheHelperSaysSoAndFails) {
    // Takes away the helper's ProgID after SetUp has created the object, so the object exists but
    // its look-up of the helper fails with CO_E_CLASSSTRING.
    ClassesRoot::DeleteTree(u"QnAssist.XlateHelper");
    DialogDriver driver;
    driver.Answer({IDOK});
    ComBstr translation;
    EXPECT_EQ(aid->SyncTranslateForApp(ComBstr(u"English to Japanese").get(), ComBstr(u"x").get(),
                                       translation.put()),
              CO_E_CLASSSTRING);
    // The user sees the message and the caller still gets the failure code, with a null
    // translation.
    EXPECT_TRUE(translation.isNull());
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_EQ(driver.Seen()[0].texts.at(kMessageBoxTextId),
              QStringLiteral("翻訳ヘルパーモジュールの初期化に失敗しました。"));
}

TEST_F(HelperComTest, StartsApplets) {
    // Stands in for the applet under its ProgID and records the calls it receives, in order.
    ScopedAppletStandIn quick(u"QnSnapra.Application");
    ASSERT_EQ(aid->DoCommandEx(ComBstr(u"QnSnapra.Application").get(), 1, ComBstr(u"t").get(),
                               ComBstr(u"English to Japanese").get(), ComBstr(u"Formal").get()),
              S_OK);
    // One DoCommandEx leads to two calls on the applet: the command with its number, text and
    // pair, then the request for its window handle.
    const std::vector<RecordedAppletCall> expected{{u"Command", 1, u"t", u"English to Japanese"},
                                                   {u"GetHwnd"}};
    EXPECT_EQ(quick.Calls(), expected);
    // An applet that cannot be found is no error to the caller, and null text and pair are
    // accepted.
    EXPECT_EQ(aid->DoCommand(ComBstr(u"No.Such.Applet").get(), 0, nullptr, nullptr), S_OK);
}

} // namespace
