#include "platform/engine/standin/dictionaryset.h"

#include "platform/engine/standin/testdictionary.h"

#include <gtest/gtest.h>

TEST(Dictionary, ParsesAlternativesInOrderAndFoldsCase) {
    auto dictionary =
        Dictionary::Parse("# comment\nbook\t本\tNoun\r\nbook\t予約する\tVerb\nthe\t\tMiscOther\n");
    ASSERT_TRUE(dictionary);
    const auto& book = dictionary->Find(u"Book");
    ASSERT_EQ(book.size(), 2u);
    EXPECT_EQ(book[0].translation, u"本");
    EXPECT_EQ(book[1].pos, PartOfSpeech::Verb);
    ASSERT_EQ(dictionary->Find(u"the").size(), 1u);
    EXPECT_EQ(dictionary->Find(u"the")[0].translation, u"");
    EXPECT_TRUE(dictionary->Find(u"missing").empty());
}

TEST(Dictionary, ALineWithoutFieldsIsRefused) {
    EXPECT_FALSE(Dictionary::Parse("book 本 Noun\n"));
}

TEST(DictionarySet, ShippedNamesCannotClimbOutOfTheirFolder) {
    EXPECT_TRUE(DictionaryPath(u"builtin://../etc/passwd").empty());
    EXPECT_FALSE(LoadNamedDictionary(u"builtin://../CMakeLists.txt"));
    EXPECT_TRUE(LoadNamedDictionary(u"builtin://EnglishJapanese.SD"));
}

TEST(DictionarySet, UserDictionariesComeBeforeSystemOnesAndKeepListPositions) {
    TempDictionary user("book\tユーザー本\tNoun\n");
    DictionarySet set({u"builtin://EnglishJapanese.SD", user.name()});
    DictionaryHit hit = set.Find(u"book");
    ASSERT_TRUE(hit.entry);
    EXPECT_EQ(hit.entry->translation, u"ユーザー本");
    EXPECT_EQ(hit.dictId, 1u);
    EXPECT_EQ(set.Find(u"pen").dictId, 0u);
    EXPECT_EQ(set.Find(u"zzz").dictId, kNoDictionary);
}
