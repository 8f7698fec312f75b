// The look-up XML: its exact layout, grouping, dictionary names, and
// escaping that keeps it well formed whatever the dictionary holds.

#include "addinhelper/lookupxml.h"

#include <gtest/gtest.h>

#include <QString>
#include <QXmlStreamReader>

namespace {

// Tells dictionaries apart by ending: .DIC is system, .VRU user, .TD technical. The inner lambda
// holds its own copy of the suffix, since it outlives the call that made it.
DictionaryKinds standInKinds() {
    auto endsWith = [](std::u16string suffix) {
        return [suffix](std::u16string_view path) { return path.ends_with(suffix); };
    };
    return {endsWith(u".DIC"), endsWith(u".VRU"), endsWith(u".TD"), {u"Basic.DIC"}};
}

// The target is also the single entry of TrgInflections, so each hit writes one Inflection; the
// sub part of speech and source inflections stay empty.
LookupEntry hit(std::u16string source, std::u16string pos, std::u16string target,
                std::u16string path) {
    return {source, pos, u"", target, {}, {target}, path};
}

// atEnd also turns true on an error, so the loop ends on malformed input and hasError tells the
// two apart.
bool parses(const std::u16string& xml) {
    QXmlStreamReader reader(QString::fromStdU16String(xml));
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// Compares the whole string, so tabs, line breaks, element order and the missing line break after
// the last tag are all fixed by this test.
TEST(LookupXml, WritesOneHitExactly) {
    const std::u16string xml =
        WriteLookupXml({hit(u"run", u"Verb", u"走る", u"builtin://Basic.DIC")}, standInKinds());
    EXPECT_EQ(xml, u"<TransDictResults>\n"
                   u"\t<Entry>\n"
                   u"\t\t<SourceInfo>\n"
                   u"\t\t<Source>run</Source>\n"
                   u"\t\t<POS>Verb</POS>\n"
                   u"\t\t</SourceInfo>\n"
                   u"\t\t<TargetInfo>\n"
                   u"\t\t<Target>走る</Target>\n"
                   u"\t\t<TrgInflections>\n"
                   u"\t\t\t<Inflection>走る</Inflection>\n"
                   u"\t\t</TrgInflections>\n"
                   u"\t\t<DictType>system</DictType>\n"
                   u"\t\t<DictPath>builtin://Basic.DIC</DictPath>\n"
                   u"\t\t<DictName>Basic</DictName>\n"
                   u"\t\t</TargetInfo>\n"
                   u"\t</Entry>\n"
                   u"</TransDictResults>");
}

// Three hits for "run" form one entry with two targets, the repeated one dropped; "book" adds one
// entry and one target. That makes 2 entries and 3 targets.
TEST(LookupXml, GroupsHitsOfOneWordAndListsEachTargetOnce) {
    // The file name holds two full stops, which shows that just the last part is cut off as the
    // extension.
    LookupEntry withSub = hit(u"book", u"Noun", u"本", u"file:///C:\\Dicts\\My.Words.VRU");
    withSub.SubPOS = u"Common";
    const std::u16string xml =
        WriteLookupXml({hit(u"run", u"Verb", u"経営する", u"builtin://Basic.DIC"),
                        hit(u"run", u"Verb", u"走る", u"builtin://Basic.DIC"),
                        hit(u"run", u"Verb", u"走る", u"builtin://Basic.DIC"), withSub},
                       standInKinds());
    auto count = [&](std::u16string_view what) {
        size_t n = 0;
        for (size_t at = xml.find(what); at != std::u16string::npos; at = xml.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(u"<Entry>"), 2u);
    EXPECT_EQ(count(u"<TargetInfo>"), 3u);
    EXPECT_NE(xml.find(u"\t\t<POS SubPOS='Common'>Noun</POS>\n"), std::u16string::npos);
    EXPECT_NE(xml.find(u"<DictType>user</DictType>"), std::u16string::npos);
    EXPECT_NE(xml.find(u"<DictName>My.Words</DictName>"), std::u16string::npos);
    // Sorted by source: book before run.
    EXPECT_LT(xml.find(u"book"), xml.find(u"run"));
    EXPECT_TRUE(parses(xml));
}

TEST(LookupXml, ClassifiesDictionaries) {
    struct Case {
        std::u16string path;
        DictionaryClass expected;
    };
    const std::vector<Case> cases{
        {u"builtin://Basic.DIC", {u"system", u"Basic"}},
        {u"file:///Basic.DIC", {u"system", u"file:///Basic"}},
        {u"file:///C:\\Dicts\\My.Words.VRU", {u"user", u"My.Words"}},
        {u"builtin://Shared.VRU", {u"system", u"Shared"}},
        {u"file:///Terms.TD", {u"technical", u"Terms"}},
        {u"Other.XYZ", {u"unknown", u""}},
    };
    for (const Case& c : cases) {
        const DictionaryClass found = ClassifyDictionary(c.path, standInKinds());
        EXPECT_EQ(found.type, c.expected.type) << QString::fromStdU16String(c.path).toStdString();
        EXPECT_EQ(found.name, c.expected.name) << QString::fromStdU16String(c.path).toStdString();
    }
}

// Markup in a dictionary's texts, characters XML cannot hold, and a hit
// with nothing but a target: the document still parses, and every target
// stands inside an entry.
TEST(LookupXml, StaysWellFormedWhateverTheDictionaryHolds) {
    // Each text tries to break out of its place: the part of speech closes its own element, and
    // the sub part of speech set next ends the attribute's quote.
    LookupEntry hostile = hit(u"<b>&\"x'", u"Noun</POS><Evil>", u"a]]>b", u"file:///<x>.VRU");
    hostile.SubPOS = u"'><script>";
    // Control characters and a lone high surrogate, which XML cannot carry even as entities.
    hostile.SrcInflections = {u"\x01\x02", u"\xD800"};
    // Its empty source sorts first, so the document begins with an entry that has no word.
    LookupEntry blank = hit(u"", u"", u"t", u"");
    const std::u16string xml = WriteLookupXml({blank, hostile}, standInKinds());
    EXPECT_TRUE(parses(xml)) << QString::fromStdU16String(xml).toStdString();
    QXmlStreamReader reader(QString::fromStdU16String(xml));
    // Counts the elements open around the current one. It is raised after the check, so TargetInfo
    // inside TransDictResults and Entry must find 2.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == u"TargetInfo") {
                EXPECT_EQ(depth, 2);
            }
            const QString subPos = QStringLiteral("SubPOS");
            if (reader.name() == u"POS" && reader.attributes().hasAttribute(subPos)) {
                // The parser undoes the escaping, so the attribute must give back the original
                // text unchanged.
                EXPECT_EQ(reader.attributes().value(subPos), QStringLiteral("'><script>"));
            }
            ++depth;
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    // Searches the raw text: the markup from the part of speech may stand there escaped, but not
    // as a real tag.
    EXPECT_EQ(xml.find(u"<Evil>"), std::u16string::npos);
}

} // namespace
