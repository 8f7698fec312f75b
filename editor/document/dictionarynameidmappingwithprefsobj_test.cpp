#include "editor/document/dictionarynameidmappingwithprefsobj.h"

#include "engine/dictionarylist.h"
#include "engine/enginegenerations.h"
#include "engine/enginelookup.h"
#include "platform/engine/standin/standintesting.h"

#include <gtest/gtest.h>

namespace {

TEST(DictionaryNameIDMappingWithPrefsObj, EngineDictionariesGetTheDocumentsNumbers) {
    ScopedStandInServer server;
    ComPtr<IDispatch> engine = FindEngineInfoForPair("English to Japanese").CreateEngine();
    ComPtr<IDispatch> options = EngineGenerations(engine.get()).GetPreferences();
    std::vector<std::string> names = DictionaryListFromEngine(options.get());
    ASSERT_EQ(names.size(), 1u);
    const std::string system = names[0];
    DictionaryListToEngine(options.get(), {system, "User.UD"});

    DictionaryNameIDMapping document;
    document.Add("User.UD", 5);
    DictionaryNameIDMappingWithPrefsObj mapping(document, options.get());
    auto mappedID = [&](uint32_t engineID) {
        return mapping.MapRecord(WordAlignmentRecord({{0, 1}}, {{0, 1}}, engineID, 1, 2, 3))
            .GetDictID();
    };
    EXPECT_EQ(mappedID(1), 5u) << "a name the document knows";
    EXPECT_EQ(mappedID(0), 1u) << "a new name takes a free number";
    EXPECT_EQ(mappedID(0), 1u);
    EXPECT_EQ(mappedID(kNoDictionaryID), kNoDictionaryID);
    EXPECT_EQ(document.GetNames(), (std::vector<std::string>{"User.UD", system}))
        << "no dictionary adds no name";
    EXPECT_THROW(mappedID(2), DictionaryNameIDMappingWithPrefsObj::BadRemoteID);
    EXPECT_THROW(mappedID(0x80000000u), DictionaryNameIDMappingWithPrefsObj::BadRemoteID);

    const WordAlignmentRecord original({{0, 1}}, {{0, 1}}, 0, 4, 2, 3);
    const WordAlignmentRecord mapped = mapping.MapRecord(original);
    EXPECT_EQ(original.GetDictID(), 0u) << "the record mapped keeps its own number";
    EXPECT_EQ(mapped.GetEntryValues(), (SharedWordEntry{1, 4, 2, 3}));
}

} // namespace
