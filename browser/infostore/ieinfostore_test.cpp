/*
 * Drives the information store through its COM methods against a fake engine locator whose pairs
 * and failures each test sets. The fixture gives each test one store and one fake; tests that need
 * untouched defaults, or a second load, make further stores. Since a cookie's record is made at
 * first use, the order of the calls is part of what is tested: reading a cookie early fixes its
 * values. The helpers near the saving tests build the expected stream byte by byte, apart from the
 * store's own writer.
 */
#include "browser/infostore/ieinfostore.h"

#include "browser/infostore/fakepairlocator.h"
#include "browser/infostore/informationvalue.h"
#include "browser/infostore/informationvaluetesting.h"
#include "browser/infostore/pairnamelist.h"
#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/hglobalstream.h"
#include "platform/com/hresultexception.h"
#include "platform/registry/registry.h"
#include "platform/win/globalmemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The order matters where the engine supplies the defaults: the suite's default pair is taken if
// listed, else the first entry.
const std::vector<std::u16string> kPairs = {u"English to Japanese", u"Chinese to Japanese",
                                            u"Japanese to Chinese"};

class InfoStore : public testing::Test {
protected:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }

    std::u16string pair(LONG cookie) {
        ComBstr text;
        EXPECT_EQ(store_->get_CurrentEnginePair(cookie, text.put()), S_OK);
        return text.str();
    }
    void setPair(LONG cookie, std::u16string_view text) {
        EXPECT_EQ(store_->put_CurrentEnginePair(cookie, ComBstr(text).get()), S_OK);
    }
    LONG valid(LONG cookie) {
        // Starts at -1, so an answer never written differs from both 0 and 1.
        LONG answer = -1;
        EXPECT_EQ(store_->IsValidCurrentEnginePair(cookie, &answer), S_OK);
        return answer;
    }
    LONG cross(LONG cookie) {
        LONG answer = -1;
        EXPECT_EQ(store_->IsCrossEnginePair(cookie, &answer), S_OK);
        return answer;
    }

    // All of kPairs are usable but only "English to Japanese" is direct, which makes the other two
    // cross pairs.
    FakePairLocator locator_{kPairs, {u"English to Japanese"}};
    ComPtr<IEInfoStore> store_ = MakeComObject<IEInfoStore>();
};

TEST_F(InfoStore, ACookieStartsFromTheDefaultsOfItsFirstUse) {
    // This read already makes cookie 5's record, with both languages empty; the separator is all
    // that is left of the pair. The last check on cookie 5 relies on that.
    EXPECT_EQ(pair(5), u" to ") << "nothing known yet";
    setPair(1, u"English to Japanese");
    EXPECT_EQ(pair(2), u"English to Japanese") << "a new cookie takes the defaults";
    setPair(1, u"Chinese to Japanese");
    EXPECT_EQ(pair(2), u"English to Japanese") << "its record is its own";
    EXPECT_EQ(pair(3), u"Chinese to Japanese");
    EXPECT_EQ(pair(5), u" to ") << "made before any pair was put";

    // Putting one language replaces that half of the pair and that default only: "Chinese to
    // Japanese" becomes "Korean to Japanese".
    EXPECT_EQ(store_->put_CurrentSourceLanguage(1, ComBstr(u"Korean").get()), S_OK);
    EXPECT_EQ(pair(1), u"Korean to Japanese");
    EXPECT_EQ(store_->put_CurrentTargetLanguage(1, nullptr), S_OK) << "null is empty";
    EXPECT_EQ(pair(1), u"Korean to ");
    // Cookie 4 is new here, so it shows the defaults: the source and the emptied target put
    // through cookie 1.
    EXPECT_EQ(pair(4), u"Korean to ") << "the defaults follow every put";

    // The text is split at its first separator, so the target keeps the second one.
    setPair(6, u"French to German to Italian");
    ComBstr target;
    EXPECT_EQ(store_->get_CurrentTargetLanguage(6, target.put()), S_OK);
    EXPECT_EQ(target.str(), u"German to Italian");
    setPair(6, u"no pair at all");
    EXPECT_EQ(pair(6), u"French to German to Italian") << "a text without \" to \" changes nothing";

    LONG view = -1;
    EXPECT_EQ(store_->put_CurrentViewType(6, 3), S_OK);
    // Cookie 7 has no record yet and takes the view type just put through cookie 6.
    EXPECT_EQ(store_->get_CurrentViewType(7, &view), S_OK);
    EXPECT_EQ(view, 3);
}

TEST_F(InfoStore, AnEngineRegisteredWhileItRunsGivesItsPairToWindowsWithout) {
    locator_.FailWith(REGDB_E_CLASSNOTREG);
    // Makes cookie 1's record while the engine fails, so that it starts without a pair.
    EXPECT_EQ(valid(1), 0);
    EXPECT_EQ(pair(1), u" to ");
    locator_.FailWith(S_OK);
    // The same question now fills the empty defaults and the empty record with "English to
    // Japanese" before it looks the pair up, hence 1 at once.
    EXPECT_EQ(valid(1), 1) << "asked again, the engine answers";
    EXPECT_EQ(pair(1), u"English to Japanese");
    EXPECT_EQ(pair(2), u"English to Japanese") << "the defaults too";
    // The defaults are no longer empty, so the validity check that follows must not put the
    // engine's pair back.
    setPair(1, u"Chinese to Japanese");
    EXPECT_EQ(valid(1), 1);
    EXPECT_EQ(pair(1), u"Chinese to Japanese") << "a pair once known stays";
}

// Scripts and the translation helper read the pair late bound.
TEST_F(InfoStore, ThePairIsReadByName) {
    setPair(3, u"Japanese to Chinese");
    ComPtr<IDispatch> store;
    // IIEInfoServer derives from IDispatch, so its pointer can be held and called as one.
    ASSERT_EQ(store_->QueryInterface(IidOf<IIEInfoServer>, store.putVoid()), S_OK);
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"CurrentEnginePair")};
    DISPID id = 0;
    ASSERT_EQ(store->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 1);
    // The property takes the cookie as its one argument; the BSTR out parameter of the direct call
    // comes back as the result variant.
    ComVariant cookie(LONG(3)), pair;
    DISPPARAMS arguments{&cookie, nullptr, 1, 0};
    ASSERT_EQ(store->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &arguments, pair.put(), nullptr,
                            nullptr),
              S_OK);
    EXPECT_EQ(pair.text(), u"Japanese to Chinese");
}

TEST_F(InfoStore, PropertyStringsAndTheIgnoredSettings) {
    EXPECT_EQ(store_->put_PropertyString(1, ComBstr(u"Query").get(), ComBstr(u"upper").get()),
              S_OK);
    // Differs from the first name by case alone and must be an entry of its own; the third put
    // then replaces this one's value.
    EXPECT_EQ(store_->put_PropertyString(1, ComBstr(u"query").get(), ComBstr(u"lower").get()),
              S_OK);
    EXPECT_EQ(store_->put_PropertyString(1, ComBstr(u"query").get(), ComBstr(u"again").get()),
              S_OK);
    ComBstr value;
    EXPECT_EQ(store_->get_PropertyString(1, ComBstr(u"Query").get(), value.put()), S_OK);
    EXPECT_EQ(value.str(), u"upper");
    EXPECT_EQ(store_->get_PropertyString(1, ComBstr(u"query").get(), value.put()), S_OK);
    EXPECT_EQ(value.str(), u"again");
    // Properties do not pass through the defaults: cookie 2 gets a new record with none of cookie
    // 1's.
    EXPECT_EQ(store_->get_PropertyString(2, ComBstr(u"query").get(), value.put()), S_OK);
    EXPECT_FALSE(value.isNull()) << "an empty string, not null";
    EXPECT_EQ(value.str(), u"");

    // The three settings below accept a put with S_OK and forget it, so each get gives the fixed
    // answer: 0, or a null BSTR for the pair.
    LONG on = -1;
    EXPECT_EQ(store_->put_AutomaticTranslation(1, 1), S_OK);
    EXPECT_EQ(store_->get_AutomaticTranslation(1, &on), S_OK);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(store_->put_AssumeSourceLanguage(1, 1), S_OK);
    EXPECT_EQ(store_->get_AssumeSourceLanguage(1, &on), S_OK);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(store_->put_AssumedEnginePair(1, ComBstr(u"English to Japanese").get()), S_OK);
    EXPECT_EQ(store_->get_AssumedEnginePair(1, value.put()), S_OK);
    EXPECT_TRUE(value.isNull());
}

TEST_F(InfoStore, ValidityAndCrossPairsAreAskedOfTheEngineEachTime) {
    setPair(1, u"English to Japanese");
    setPair(2, u"Chinese to Japanese");
    // This pair is in neither of the fake's lists, so it is not valid.
    setPair(3, u"Chinese to Korean");
    EXPECT_EQ(valid(1), 1);
    EXPECT_EQ(cross(1), 0);
    EXPECT_EQ(valid(2), 1);
    EXPECT_EQ(cross(2), 1) << "usable, but not among the direct pairs";
    EXPECT_EQ(valid(3), 0);

    // With the direct list empty, even a pair the engine does not know is not called cross.
    locator_.SetPairs(kPairs, {});
    EXPECT_EQ(cross(3), 0) << "no direct pairs listed: nothing counts as cross";
    // The store keeps the locator it has made, and the shared state makes that one fail too.
    locator_.FailWith(E_UNEXPECTED);
    EXPECT_EQ(valid(1), 0) << "an engine that fails offers nothing";
    locator_.FailWith(S_OK);
    EXPECT_EQ(valid(1), 1);
}

TEST_F(InfoStore, WithoutAnEngineNothingIsValidAndTheDefaultsStay) {
    // A store of its own, so that InitNew is the first thing to ask the failing engine.
    ComPtr<IEInfoStore> store = MakeComObject<IEInfoStore>();
    locator_.FailWith(E_FAIL);
    // The missing engine is not reported: InitNew succeeds and the pair stays empty.
    EXPECT_EQ(store->InitNew(), S_OK);
    ComBstr text;
    store->get_CurrentEnginePair(1, text.put());
    EXPECT_EQ(text.str(), u" to ");
    LONG answer = -1;
    EXPECT_EQ(store->IsValidCurrentEnginePair(1, &answer), S_OK);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(store->IsCrossEnginePair(1, &answer), S_OK);
    EXPECT_EQ(answer, 0);
}

TEST_F(InfoStore, NullOutParametersAreRefused) {
    EXPECT_EQ(store_->get_CurrentEnginePair(1, nullptr), E_POINTER);
    EXPECT_EQ(store_->get_CurrentSourceLanguage(1, nullptr), E_POINTER);
    EXPECT_EQ(store_->get_CurrentTargetLanguage(1, nullptr), E_POINTER);
    EXPECT_EQ(store_->get_AutomaticTranslation(1, nullptr), E_POINTER);
    EXPECT_EQ(store_->get_AssumeSourceLanguage(1, nullptr), E_POINTER);
    EXPECT_EQ(store_->get_AssumedEnginePair(1, nullptr), E_POINTER);
    EXPECT_EQ(store_->IsValidCurrentEnginePair(1, nullptr), E_POINTER);
    EXPECT_EQ(store_->IsCrossEnginePair(1, nullptr), E_POINTER);
    EXPECT_EQ(store_->get_CurrentViewType(1, nullptr), E_POINTER);
    // The name is null as well; the out pointer is checked first, and that decides the result.
    EXPECT_EQ(store_->get_PropertyString(1, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(store_->GetClassID(nullptr), E_POINTER);
    EXPECT_EQ(store_->GetSizeMax(nullptr), E_POINTER);
}

TEST_F(InfoStore, TheRecordOfAWindowThatClosedGoes) {
    setPair(1, u"English to Japanese");
    setPair(2, u"Chinese to Japanese");
    EXPECT_EQ(store_->put_PropertyString(1, ComBstr(u"n").get(), ComBstr(u"v").get()), S_OK);
    EXPECT_EQ(store_->RemoveRecord(1), S_OK);
    // No record was ever made for 99, and removing it still succeeds.
    EXPECT_EQ(store_->RemoveRecord(99), S_OK);
    // The defaults now hold cookie 2's pair, the last one put, so cookie 1 does not get its old
    // pair back.
    EXPECT_EQ(pair(1), u"Chinese to Japanese") << "a new record from the defaults";
    ComBstr value;
    store_->get_PropertyString(1, ComBstr(u"n").get(), value.put());
    EXPECT_EQ(value.str(), u"");
}

// The stream of the saved defaults.
std::string bytesOf(IStream& stream) {
    HGLOBAL block = nullptr;
    GetHGlobalFromStream(&stream, &block);
    ULONGLONG end = 0;
    // The write position gives the length, since the memory block may be larger than what was
    // written. The stream must therefore still stand at its end, as it does just after a save.
    stream.Seek(0, STREAM_SEEK_CUR, &end);
    std::string bytes(static_cast<const char*>(GlobalLock(block)), size_t(end));
    GlobalUnlock(block);
    return bytes;
}

ComPtr<IStream> streamOf(const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    ComPtr<IStream> stream;
    // TRUE hands the block to the stream, which frees it on its last release.
    CreateStreamOnHGlobal(block, TRUE, stream.put());
    return stream;
}

// Four bytes, lowest first, as the store writes its numbers: 7 is 07 00 00 00.
std::string number(uint32_t value) {
    return std::string{char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

// For ASCII text only, where the high byte of each UTF-16 unit is zero.
std::string utf16(std::string_view ascii) {
    std::string bytes;
    for (char c : ascii)
        bytes += {c, '\0'};
    return bytes;
}

TEST_F(InfoStore, TheDefaultsAreSavedAndLoadedInTheirLayout) {
    setPair(1, u"Chinese to Japanese");
    store_->put_CurrentViewType(1, 1);
    ComPtr<IStream> saved;
    CreateStreamOnHGlobal(nullptr, TRUE, saved.put());
    ASSERT_EQ(store_->Save(saved.get(), TRUE), S_OK);
    // Version, length and text of each language, then the view type: 4 + 4 + 14 + 4 + 16 + 4 = 46
    // bytes.
    const std::string expected =
        number(100) + number(7) + utf16("Chinese") + number(8) + utf16("Japanese") + number(1);
    EXPECT_EQ(expected.size(), 46u);
    EXPECT_EQ(bytesOf(*saved), expected);

    struct Case {
        const char* name;
        std::string bytes;
        HRESULT result;
        std::u16string pair;
    };
    // Each case starts from "Korean to Japanese" and shows how far Load came. The length 102401 is
    // one past the limit, so "Ko" is already the source while the target stays. Five units need 10
    // bytes and only 4 are there, so the source stays "Korean". Two zero lengths are complete,
    // empty languages, hence " to " before the view type fails.
    const std::vector<Case> cases = {
        {"as saved, with bytes after it", expected + "\x01\x02", S_OK, u"Chinese to Japanese"},
        {"another version: from the engine", number(101) + number(0), S_OK, u"English to Japanese"},
        {"a length past the limit", number(100) + number(2) + utf16("Ko") + number(102401),
         STG_E_READFAULT, u"Ko to Japanese"},
        {"cut in a language", number(100) + number(5) + utf16("Ko"), STG_E_READFAULT,
         u"Korean to Japanese"},
        {"cut before the view", number(100) + number(0) + number(0), STG_E_READFAULT, u" to "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IEInfoStore> store = MakeComObject<IEInfoStore>();
        // Put through cookie 9 so that cookie 1 has no record until after Load; its first read
        // then shows the loaded defaults.
        store->put_CurrentEnginePair(9, ComBstr(u"Korean to Japanese").get());
        EXPECT_EQ(store->Load(streamOf(c.bytes).get()), c.result);
        ComBstr text;
        store->get_CurrentEnginePair(1, text.put());
        EXPECT_EQ(text.str(), c.pair) << "what was read before a failure stays";
    }
    EXPECT_EQ(store_->Load(nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(store_->Save(nullptr, FALSE), STG_E_INVALIDPOINTER);
}

// A new user's windows start with the pair the user's programs start with.
TEST_F(InfoStore, StartingFromTheEnginePrefersTheSuitesDefaultPair) {
    // The preferred pair is listed second, so taking the first entry would fail here.
    locator_.SetPairs({u"Chinese to Japanese", u"English to Japanese"}, {});
    ComPtr<IEInfoStore> store = MakeComObject<IEInfoStore>();
    EXPECT_EQ(store->InitNew(), S_OK);
    ComBstr text;
    store->get_CurrentEnginePair(1, text.put());
    EXPECT_EQ(text.str(), u"English to Japanese");
    locator_.SetPairs({u"Chinese to Japanese", u"Japanese to Chinese"}, {});
    // A new store is needed, because cookie 1 already has its record in the old one.
    store = MakeComObject<IEInfoStore>();
    store->InitNew();
    store->get_CurrentEnginePair(1, text.put());
    EXPECT_EQ(text.str(), u"Chinese to Japanese") << "else the first the engine lists";
}

TEST_F(InfoStore, TheRegistryValueHoldsOnlyTheSavedBytes) {
    setPair(1, u"English to Japanese");
    ASSERT_EQ(SaveStoreDefaults(*store_), S_OK);
    // The final 1 is the view type a store begins with; nothing in this test puts another.
    const std::string expected =
        number(100) + number(7) + utf16("English") + number(8) + utf16("Japanese") + number(1);
    EXPECT_EQ(InformationValue(), expected);

    // A second store, so the pair it reports can only have come through the registry value.
    ComPtr<IEInfoStore> loaded = MakeComObject<IEInfoStore>();
    ASSERT_EQ(LoadStoreDefaults(*loaded), S_OK);
    ComBstr text;
    loaded->get_CurrentEnginePair(1, text.put());
    EXPECT_EQ(text.str(), u"English to Japanese");

    // A value of the wrong type does not make loading fail; the defaults then come from the
    // engine.
    SetInformationValue(REG_SZ, "not binary");
    loaded = MakeComObject<IEInfoStore>();
    ASSERT_EQ(LoadStoreDefaults(*loaded), S_OK);
    loaded->get_CurrentEnginePair(1, text.put());
    EXPECT_EQ(text.str(), u"English to Japanese") << "from the engine";
}

TEST(PairNameList, FailuresAreThrownAsTheirResults) {
    CoInitialize(nullptr);
    {
        // This test has no fixture, so it initializes COM itself; the inner block ends the fake,
        // and with it the class registration, before CoUninitialize.
        FakePairLocator locator({u"English to Japanese"}, {});
        EXPECT_EQ(GetPairNameList(CreatePairLocator().get(), 1),
                  std::vector<std::u16string>{u"English to Japanese"});
        locator.FailWith(E_ACCESSDENIED);
        try {
            GetPairNameList(CreatePairLocator().get(), 1);
            // Reached only if the call returns instead of throwing.
            ADD_FAILURE() << "no failure";
        } catch (const HResultException& e) {
            EXPECT_EQ(e.hr(), E_ACCESSDENIED);
        }
        try {
            // A null locator is reported by exception as well, with a result of its own.
            GetPairNameList(nullptr, 1);
            ADD_FAILURE() << "no failure";
        } catch (const HResultException& e) {
            EXPECT_EQ(e.hr(), E_NOINTERFACE);
        }
    }
    CoUninitialize();
}

} // namespace
