#include "engine/dictionarylist.h"

#include "engine/enginegenerations.h"
#include "engine/enginelanguages.h"
#include "engine/enginelookup.h"
#include "engine/engineoptionsptr.h"
#include "framework/textconversions.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/standin/standintesting.h"

#include <gtest/gtest.h>

namespace {

class EngineOptions : public testing::Test {
protected:
    ComPtr<IDispatch> StartEngine() {
        return FindEngineInfoForPair("English to Japanese").CreateEngine();
    }
    ComPtr<IDispatch> Options() { return EngineGenerations(StartEngine().get()).GetPreferences(); }

    ScopedStandInServer server;
};

TEST_F(EngineOptions, TheDictionaryListEndsAtTheFirstEmptyValue) {
    ComPtr<IDispatch> options = Options();
    const EngineOptionsPtr access(options.get());
    const std::vector<std::string> installed = DictionaryListFromEngine(options.get());
    ASSERT_EQ(installed.size(), 1u) << "the system dictionary";

    DictionaryListToEngine(options.get(), {installed[0], "User.UD", "Mine.UD"});
    EXPECT_EQ(access.GetOption(u"Dictionary_3"), u"");
    EXPECT_EQ(DictionaryListFromEngine(options.get()),
              (std::vector<std::string>{installed[0], "User.UD", "Mine.UD"}));

    DictionaryListToEngine(options.get(), {});
    EXPECT_EQ(access.GetOption(u"Dictionary_0"), u"");
    EXPECT_EQ(access.GetOption(u"Dictionary_1"), u"User.UD") << "only the end mark is written";
    EXPECT_TRUE(DictionaryListFromEngine(options.get()).empty());
    EXPECT_TRUE(DictionaryListFromEngine(nullptr).empty());
}

TEST_F(EngineOptions, WritingWithoutAnOptionsInterfaceFails) {
    ComPtr<IDispatch> engine = StartEngine();
    EXPECT_TRUE(DictionaryListFromEngine(engine.get()).empty());
    try {
        DictionaryListToEngine(engine.get(), {"User.UD"});
        ADD_FAILURE() << "no error";
    } catch (const HResultException& e) {
        EXPECT_EQ(e.hr(), E_NOINTERFACE);
    }
}

TEST_F(EngineOptions, SystemDictionariesByTheOptionsOrByTheirExtension) {
    struct Case {
        const char* path;
        bool system;
    } cases[] = {
        {"C:\\Dic\\Main.SD", true}, {"/usr/share/dic/main.sd", true},
        {"Main.SD.bak", false},     {"C:\\dir.SD\\Main", false},
        {"Main.SDX", false},        {"Main", false},
    };
    for (const char* profile : {"", "optionsV1"}) {
        ScopedStandInProfile scoped(profile);
        ComPtr<IDispatch> options = Options();
        EXPECT_EQ(EngineOptionsPtr(options.get()).GetOptions2() == nullptr, *profile != 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(profile) + " " + c.path);
            EXPECT_EQ(IsSystemDictionaryFile(options.get(), c.path), c.system);
        }
    }
}

TEST(HasFileUrlPrefix, OnlyTheThreeSlashForm) {
    EXPECT_TRUE(HasFileUrlPrefix("file:///home/dic/User.UD"));
    EXPECT_FALSE(HasFileUrlPrefix("file://host/User.UD"));
    EXPECT_FALSE(HasFileUrlPrefix("FILE:///User.UD"));
    EXPECT_FALSE(HasFileUrlPrefix(""));
    EXPECT_TRUE(HasBuiltinUrlPrefix("builtin://HTMLMarkup"));
    EXPECT_FALSE(HasBuiltinUrlPrefix("Builtin://HTMLMarkup"));
}

TEST_F(EngineOptions, EngineLanguagesFromTheTwoNewerGenerations) {
    const TranslationEngineInfoPtr description = FindEngineInfoForPair("English to Japanese");
    for (const char* profile : {"", "gen2"}) {
        SCOPED_TRACE(profile);
        ScopedStandInProfile scoped(profile);
        const EngineGenerations engine(description.CreateEngine().get());
        EXPECT_EQ(GetSourceLanguageOfEngine(engine), description.GetSourceLanguage());
        EXPECT_EQ(GetTargetLanguageOfEngine(engine), description.GetTargetLanguage());
    }
    ScopedStandInProfile oldest("gen1");
    const EngineGenerations engine(description.CreateEngine().get());
    try {
        GetSourceLanguageOfEngine(engine);
        ADD_FAILURE() << "no error";
    } catch (const HResultException& e) {
        EXPECT_EQ(e.hr(), E_NOINTERFACE);
    }
}

} // namespace

TEST_F(EngineOptions, UserDictionariesByTheOptionsOrByTheirExtension) {
    struct Case {
        const char16_t* path;
        bool byEngine;
        bool byExtension;
    } cases[] = {
        {u"/home/me/Mine.UD", true, false},  {u"C:\\Dic\\Mine.VRU", false, true},
        {u"/home/me/mine.vru", false, true}, {u"C:\\Dic\\Mine.Dic", false, true},
        {u"/home/me/VRU", false, false},     {u"C:\\Dic.DIC\\Mine", false, false},
        {u"/home/me/Main.SD", false, false}, {u"Mine.VRUX", false, false},
    };
    for (const char* profile : {"", "optionsV1"}) {
        ScopedStandInProfile scoped(profile);
        ComPtr<IDispatch> options = Options();
        const bool engineAnswers = *profile == 0;
        const EngineOptionsPtr access(options.get());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(profile) + " " + WideToMultiByte(c.path));
            EXPECT_EQ(access.IsUserDictionaryName(c.path),
                      engineAnswers ? c.byEngine : c.byExtension);
        }
    }
}

TEST_F(EngineOptions, UserDictionaryListAndNamesById) {
    ComPtr<IDispatch> options = Options();
    const EngineOptionsPtr access(options.get());
    const std::u16string system = access.GetOption(u"Dictionary_0");
    // A gap ends the list: "After.UD" is not read.
    access.SetOption(u"Dictionary_1", u"file:///home/me/First.UD");
    access.SetOption(u"Dictionary_2", u"file:///home/me/Second.UD");
    access.SetOption(u"Dictionary_3", u"");
    access.SetOption(u"Dictionary_4", u"file:///home/me/After.UD");

    EXPECT_EQ(
        UserDictionaryListFromEngine(options.get()),
        (std::vector<std::u16string>{u"file:///home/me/First.UD", u"file:///home/me/Second.UD"}));
    const DictionaryList list(options.get());
    EXPECT_EQ(list.Ids(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.NameOf(0), system);
    EXPECT_EQ(list.NameOf(2), u"file:///home/me/Second.UD");
    EXPECT_EQ(list.NameOf(3), std::nullopt);
    EXPECT_EQ(list.NameOf(-1), std::nullopt);
    EXPECT_TRUE(UserDictionaryListFromEngine(nullptr).empty());
    EXPECT_TRUE(DictionaryList(nullptr).Names().empty());
}
