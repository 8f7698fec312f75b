#include "editor/document/dictionarynameidmappingwithprefsobj.h"

#include "engine/dictionarylist.h"
#include "engine/enginegenerations.h"
#include "engine/enginelookup.h"
#include "engine/engineoptionsptr.h"
#include "platform/com/dispatchobject.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/standin/standintesting.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Options that cannot say when they change.
class UnstampedOptions : public DispatchObject<IEngineOptions> {
public:
    HRESULT GetOption(BSTR, BSTR*) override { return E_INVALIDARG; }
    HRESULT SetOption(BSTR, BSTR) override { return E_NOTIMPL; }
    // The failure that matters here: the mapping ends up with no change count to compare, so it
    // can never be called current.
    HRESULT GetChangeCount(LONG*) override { return E_NOTIMPL; }
    HRESULT CopyOptionsFrom(IDispatch*) override { return E_NOTIMPL; }
    HRESULT SetErrorSink(IDispatch*) override { return E_NOTIMPL; }
    HRESULT CheckUserDictionary(BSTR, LONG) override { return E_NOTIMPL; }
};

TEST(DictionaryNameIDMappingWithPrefsObj, EngineDictionariesGetTheDocumentsNumbers) {
    ScopedStandInServer server;
    ComPtr<IDispatch> engine = FindEngineInfoForPair("English to Japanese").CreateEngine();
    ComPtr<IDispatch> options = EngineGenerations(engine.get()).GetPreferences();
    std::vector<std::string> names = DictionaryListFromEngine(options.get());
    ASSERT_EQ(names.size(), 1u);
    const std::string system = names[0];
    // The order sets the engine's numbers: the system dictionary is 0 and User.UD is 1.
    DictionaryListToEngine(options.get(), {system, "User.UD"});

    DictionaryNameIDMapping document;
    // Given 5 so that the document's number differs from the engine's 1 and an unmapped record
    // would show.
    document.Add("User.UD", 5);
    DictionaryNameIDMappingWithPrefsObj mapping(document, options.get());
    auto mappedID = [&](uint32_t engineID) {
        return mapping.MapRecord(WordAlignmentRecord({{0, 1}}, {{0, 1}}, engineID, 1, 2, 3))
            .GetDictID();
    };
    EXPECT_EQ(mappedID(1), 5u) << "a name the document knows";
    EXPECT_EQ(mappedID(0), 1u) << "a new name takes a free number";
    // Asked twice: the second answer comes from the remembered number and must not add the name
    // again.
    EXPECT_EQ(mappedID(0), 1u);
    EXPECT_EQ(mappedID(kNoDictionaryID), kNoDictionaryID);
    EXPECT_EQ(document.GetNames(), (std::vector<std::string>{"User.UD", system}))
        << "no dictionary adds no name";
    // With two names in the list, 2 is the first number past the end.
    EXPECT_THROW(mappedID(2), DictionaryNameIDMappingWithPrefsObj::BadRemoteID);
    // As a signed number this would be negative and slip under an upper bound; the comparison has
    // to be unsigned.
    EXPECT_THROW(mappedID(0x80000000u), DictionaryNameIDMappingWithPrefsObj::BadRemoteID);

    const WordAlignmentRecord original({{0, 1}}, {{0, 1}}, 0, 4, 2, 3);
    const WordAlignmentRecord mapped = mapping.MapRecord(original);
    EXPECT_EQ(original.GetDictID(), 0u) << "the record mapped keeps its own number";
    // Only the dictionary number changes, from 0 to 1; the values 4, 2 and 3 come through as they
    // were.
    EXPECT_EQ(mapped.GetEntryValues(), (SharedWordEntry{1, 4, 2, 3}));

    // The document's table read again (a workspace opened): its numbers hold.
    document.Clear();
    // The mapping still remembers 1 for this name from before the clear, so 7 shows that it looked
    // again.
    document.Add(system, 7);
    EXPECT_EQ(mappedID(0), 7u);
    EXPECT_EQ(mappedID(1), 1u) << "a name the table lost comes back with a free number";
    document.Clear();
    document.Add("User.UD", 2);
    document.Add(system, 3);
    // The table held two names before this clear and holds two again, so its size tells nothing;
    // the clear count is what gives the change away.
    EXPECT_EQ(mappedID(1), 2u) << "as many names as before";
    EXPECT_EQ(mappedID(0), 3u);
}

// A mapping may be kept while the list it read cannot have changed.
TEST(DictionaryNameIDMappingWithPrefsObj, KnowsWhenTheEnginesListMayHaveChanged) {
    ScopedStandInServer server;
    ComPtr<IDispatch> engine = FindEngineInfoForPair("English to Japanese").CreateEngine();
    ComPtr<IDispatch> options = EngineGenerations(engine.get()).GetPreferences();
    // A second engine's options: an object of its own, though for the same language pair. The
    // engine pointer is a temporary that goes at the end of this statement, while the options stay
    // held.
    ComPtr<IDispatch> other =
        EngineGenerations(FindEngineInfoForPair("English to Japanese").CreateEngine().get())
            .GetPreferences();
    ComPtr<IDispatch> unstamped = MakeComObject<UnstampedOptions>();
    const std::string system = DictionaryListFromEngine(options.get()).at(0);

    struct Case {
        const char* name;
        IDispatch* readFrom;
        std::function<void()> change;
        IDispatch* askedFor;
        bool current;
    };
    // The cases share one options object and their changes add up in this order. Each case builds
    // its mapping after the earlier changes, so its result depends on its own change alone.
    const Case cases[] = {
        {"Unchanged", options.get(), [] {}, options.get(), true},
        {"ADictionaryAdded", options.get(),
         [&] {
             DictionaryListToEngine(options.get(), {system, "User.UD"});
         },
         options.get(), false},
        {"AnotherOptionChanged", options.get(),
         [&] { EngineOptionsPtr(options.get()).SetOption(u"HTML", u"1"); }, options.get(), false},
        {"OptionsCopiedIn", options.get(),
         [&] { ThrowIfFailed(options.query<IEngineOptions>()->CopyOptionsFrom(other.get())); },
         options.get(), false},
        {"OtherOptions", options.get(), [] {}, other.get(), false},
        {"NoOptions", nullptr, [] {}, nullptr, true},
        {"OptionsWhereThereWereNone", nullptr, [] {}, options.get(), false},
        {"OptionsThatCannotTell", unstamped.get(), [] {}, unstamped.get(), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        DictionaryNameIDMapping document;
        // Has to be made before the change runs, as the constructor takes the count that
        // IsCurrentFor compares with later.
        const DictionaryNameIDMappingWithPrefsObj mapping(document, test.readFrom);
        test.change();
        EXPECT_EQ(mapping.IsCurrentFor(test.askedFor), test.current);
    }
}

} // namespace
