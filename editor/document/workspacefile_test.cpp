// Workspace files of real documents: saved and opened again through the
// document template, their streams read by Python's olefile and compared
// with the stream layouts, files written by olefile opened, files with
// streams missing or damaged, and a file locked by another process.

#include "editor/document/documenttesting.h"
#include "editor/document/editorexceptions.h"
#include "editor/document/sentencedatabase_testing.h"
#include "editor/document/sentencepairexport.h"
#include "editor/document/streamtesting.h"
#include "editor/document/translatorassistantpreffile.h"
#include "engine/engineoptionsptr.h"
#include "framework/apptesting.h"
#include "framework/objectprefvalue.h"
#include "framework/wordrecordstesting.h"
#include "platform/com/hresultexception.h"
#include "platform/storage/element.h"
#include "platform/storage/testprocess.h"
#include "platform/storage/teststorage.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/filepermissionsenforced.h"
#include "platform/testing/heldfiles.h"
#include "platform/testing/smallfilesystem.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/documentexceptions.h"
#include "platform/ui/mdichildwnd.h"
#include "platform/ui/messagebox.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>

#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>

namespace {

using Lines = std::vector<std::string>;
using Streams = std::map<std::u16string, std::vector<uint8_t>>;

const char kPython[] = "/usr/bin/python3";
const char kPair[] = "English to Japanese";
// Second string of TranslationEngineInfo3, after the language pair. A file with another signature
// still sets the pair, but its saved options are not taken.
const char16_t kSignature[] = u"StandIn/EnglishJapanese Standard/English to Japanese";
const char16_t kEngineID[] = u"English to Japanese->EnglishJapanese Standard::3.0";
// "ユーザー" in code page 932.
const char kUserDictionary[] = "\x83\x86\x81\x5b\x83\x55\x81\x5b";

// The three pairs differ in how they end: the first with a line break on both sides, the second
// with none, the third with a break and an empty translation. The source lengths are 8, 11 and 8
// characters, the translations' 13, 4 and 0; the sentence ends in FilledLayouts follow from them,
// so a changed text needs new numbers there.
const std::vector<SentencePair> kSentences = {
    {u"日本語の文。\r\n", u"A sentence.\r\n"}, {u"Second one.", u"二番目。"}, {u"Third.\r\n", u""}};
// One byte per sentence. FilledLayouts spells the same bits out as 0x26, 0x10 and 0x40, so a
// change of a flag's value shows as a changed file format.
const uint8_t kFlags[] = {SentenceInfo::kLocked | SentenceInfo::kBookmarked |
                              SentenceInfo::kTranslatedByMachine,
                          SentenceInfo::kPostEdited, SentenceInfo::kNeedsTranslation};
const uint8_t kFlags2[] = {0, SentenceInfo::kManualEnd, 0};
const std::vector<POSSettingItem> kPOS1 = {{0, 6, u"名詞"}};
const std::vector<POSSettingItem> kPOS2 = {{2, 3, u"verb"}};
// Each record lists number pairs for the source, number pairs for the translation and four more
// values. The second one has no dictionary entry: 99999 is what its first value reads as when
// there is none.
const std::vector<RecordValues> kRecords0 = {{{{0, 3}}, {{2, 8}}, {1, 3, 7, 9}},
                                             {{{3, 2}}, {{0, 1}}, {99999, 0, 0, 0}}};
const std::vector<RecordValues> kRecords1 = {{{{7, 4}}, {{0, 3}}, {5, 4, 1, 2}}};

LOGFONTA SourceFont() {
    // Cleared as a whole, because BytesOf takes the raw structure: the fields not set here and the
    // tail of the face name must be zero in both fonts compared.
    LOGFONTA font{};
    font.lfHeight = -16;
    font.lfWeight = 700;
    font.lfCharSet = 128;
    std::strcpy(font.lfFaceName, "IPAGothic");
    return font;
}

std::vector<uint8_t> BytesOf(const LOGFONTA& font) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&font);
    return {bytes, bytes + sizeof font};
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string Utf8(const std::u16string& text) {
    return std::filesystem::path(text).string();
}

// The options object's saved bytes, as the engine streams hold them.
std::vector<uint8_t> SavedBytes(IDispatch* options) {
    std::vector<uint8_t> bytes;
    UsePersistedObject(options,
                       [&](const BYTE* data, size_t size) { bytes.assign(data, data + size); });
    return bytes;
}

// Empty when the option was never set.
std::u16string OptionOf(IDispatch* options, const char16_t* name) {
    try {
        return EngineOptionsPtr(options).GetOption(name);
    } catch (const HResultException&) {
        // Any failure reported this way counts as unset, so a comparison with the empty string
        // cannot tell a refused name from an option that is absent.
        return {};
    }
}

// The helpers describe one document three times: FilledDocument builds it, FilledLayouts gives the
// bytes its file must hold, and ExpectFilledContent checks it after opening. A value changed in
// one has to be changed in the others. A test can thus check writing and reading apart, so that
// two errors that cancel each other out do not pass.
class WorkspaceFileTest : public DocumentTest {
protected:
    // A document with every stream filled and two windows.
    TranslatorAssistantDoc* FilledDocument() {
        TranslatorAssistantDoc* document = NewDocument(kPair);
        SentenceDatabase& db = document->GetSentenceDatabase();
        Load(db, kSentences);
        for (int32_t i = 0; i < 3; ++i)
            db.GetSentence(i).SetFlags(kFlags[i], kFlags2[i]);
        db.GetSentence(1).SetPOSSettings(kPOS1);
        db.GetSentence(2).SetPOSSettings(kPOS2);
        db.GetSentence(0).SetWordRecords(RecordsOf({kRecords0[0]}));
        // The second record is appended by hand with an empty entry reference, the case of a
        // record without a dictionary; the list is read back first because SetWordRecords is given
        // the whole list.
        std::vector<WordAlignmentRecord> records = db.GetSentence(0).GetWordRecords();
        records.emplace_back(kRecords0[1].src, kRecords0[1].trg, SharedWordEntryRef());
        db.GetSentence(0).SetWordRecords(records);
        db.GetSentence(1).SetWordRecords(RecordsOf(kRecords1));
        DictionaryNameIDMapping& names = document->GetDictionaryNames();
        names.Add("Standard", 0);
        // Held in code page 932 in memory and expected as wide text in the stream, so this name
        // also checks the conversion.
        names.Add(kUserDictionary, 1);
        names.Add("Other", 5);
        document->SetSaveEnginePrefsInFile(true);
        EngineOptionsPtr(document->GetEnginePreferences().get()).SetOption(u"HTML", u"1");
        // The translation font is left as it is: its 60 bytes are expected as zeros and it reads
        // back as the shared font's marker.
        document->SourceFont() = SourceFont();
        MDIChildWnd* second = docTemplate->CreateNewFrame(document);
        docTemplate->InitialUpdateFrame(second, document, false);
        return document;
    }

    std::filesystem::path Saved(TranslatorAssistantDoc* document, const std::string& name) {
        const std::filesystem::path path = dir / name;
        EXPECT_TRUE(document->DoSave(path.string()));
        return path;
    }

    TranslatorAssistantDoc* Open(const std::filesystem::path& path) {
        return static_cast<TranslatorAssistantDoc*>(
            docTemplate->OpenDocumentFile(path.string(), false));
    }

    // Every stream of the file as olefile reads it.
    static Streams StreamsReadByOlefile(const std::filesystem::path& path) {
        // Prints a line per stream: the name, with the storages above it joined by slashes, a
        // space and the bytes in hexadecimal.
        const char program[] = R"(
import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
for entry in ole.listdir(streams=True, storages=False):
    print('/'.join(entry), ole.openstream(entry).read().hex())
)";
        const ProgramResult result = RunProgram({kPython, "-c", program, path.string()});
        EXPECT_EQ(result.exitCode, 0) << "olefile is missing: run scripts/install-deps";
        Streams streams;
        std::istringstream lines(result.output);
        std::string name;
        std::string hex;
        // `>>` stops at white space, so a stream name with a space in it would be cut; the rest of
        // the line is the bytes.
        while (lines >> name) {
            std::getline(lines, hex);
            // An empty stream leaves just the space: nothing else is found, find_first_not_of
            // gives npos and the erase clears the line.
            hex.erase(0, hex.find_first_not_of(' '));
            std::vector<uint8_t> bytes;
            // Two digits make a byte, as "0a1f" gives 0x0A and 0x1F; the bound drops a lone last
            // digit.
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
            streams[std::filesystem::path(name).u16string()] = bytes;
        }
        return streams;
    }

    // The streams of the filled document, built field by field. `options`:
    // the engine's saved options.
    static Streams FilledLayouts(const std::vector<uint8_t>& options) {
        Streams streams;
        // The sentences follow each other with nothing between them; where they part is told by
        // SentenceBoundaries alone.
        streams[u"SrcText"] = LayoutBytes().Text(u"日本語の文。\r\nSecond one.Third.\r\n");
        streams[u"TrgText"] = LayoutBytes().Text(u"A sentence.\r\n二番目。");
        streams[u"TranslationEngineInfo3"] =
            LayoutBytes().Wide(u"English to Japanese").Wide(kSignature).Bytes(options);
        streams[u"TranslationEngineInfo"] = LayoutBytes().Wide(kEngineID).Bytes(options);
        // The count, then the source ends, then the translation ends. Positions count one
        // separator between neighbours, which the text streams do not hold: the second source
        // sentence starts at 8 + 1 and ends at 9 + 11 = 20, the third ends at 21 + 8 = 29. For the
        // translations this gives 13, 14 + 4 = 18 and 19 + 0 = 19.
        streams[u"SentenceBoundaries"] =
            LayoutBytes().Long(3).Long(8).Long(20).Long(29).Long(13).Long(18).Long(19);
        // For each sentence that has settings: its index, the number of items and the items;
        // 0xFFFFFFFF in place of an index closes the list. Sentence 0 has none and does not
        // appear.
        streams[u"POSSettingsInfo"] = LayoutBytes()
                                          .Long(1)
                                          .Long(1)
                                          .Long(0)
                                          .Long(6)
                                          .Wide(u"名詞")
                                          .Long(2)
                                          .Long(1)
                                          .Long(2)
                                          .Long(3)
                                          .Wide(u"verb")
                                          .Long(0xFFFFFFFF);
        LayoutBytes sources;
        // Sentence 0 with two records. A record gives a count and the pairs for the source, the
        // same for the translation, then 16 and its four values.
        sources.Long(0).Long(2);
        sources.Long(1).Long(0).Long(3).Long(1).Long(2).Long(8).Long(16);
        sources.Long(1).Long(3).Long(7).Long(9);
        // The record without a dictionary keeps "no dictionary".
        sources.Long(1).Long(3).Long(2).Long(1).Long(0).Long(1).Long(16);
        sources.Long(99999).Long(0).Long(0).Long(0);
        // Sentence 1 with its one record; sentence 2 has none and is passed over, and 0xFFFFFFFF
        // ends the list as in POSSettingsInfo.
        sources.Long(1).Long(1);
        sources.Long(1).Long(7).Long(4).Long(1).Long(0).Long(3).Long(16);
        sources.Long(5).Long(4).Long(1).Long(2);
        sources.Long(0xFFFFFFFF);
        streams[u"DictionarySourceInfo"] = sources;
        streams[u"SentenceInfoState"] = LayoutBytes().Long(3).Bytes({0x26, 0x10, 0x40});
        streams[u"SentenceInfoState2"] = LayoutBytes().Long(3).Bytes({0, 1, 0});
        // Two fonts of 60 bytes each, the number of windows, and the name of the view in each
        // window.
        streams[u"LayoutInfo"] = LayoutBytes()
                                     .Bytes(BytesOf(SourceFont()))
                                     .Bytes(std::vector<uint8_t>(60, 0))
                                     .Long(2)
                                     .Wide(u"DefaultView")
                                     .Wide(u"DefaultView");
        // Two equal counts, the names, then the numbers given with them in the same order.
        streams[u"DictionaryNames"] = LayoutBytes()
                                          .Long(3)
                                          .Long(3)
                                          .Wide(u"Standard")
                                          .Wide(u"ユーザー")
                                          .Wide(u"Other")
                                          .Long(0)
                                          .Long(1)
                                          .Long(5);
        return streams;
    }

    // What the filled document holds, compared with another document.
    static void ExpectFilledContent(TranslatorAssistantDoc* document) {
        SentenceDatabase& db = document->GetSentenceDatabase();
        EXPECT_EQ(Texts(db), kSentences);
        ExpectSeparatorInvariant(db);
        // Stops this helper before an index past the end; the calling test goes on.
        ASSERT_EQ(db.GetSentenceCount(), 3);
        for (int32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(db.GetSentence(i).GetFlags(), kFlags[i]);
            EXPECT_EQ(db.GetSentence(i).GetFlags2(), kFlags2[i]);
        }
        EXPECT_TRUE(db.GetSentence(0).GetPOSSettings().empty());
        EXPECT_EQ(db.GetSentence(1).GetPOSSettings(), kPOS1);
        EXPECT_EQ(db.GetSentence(2).GetPOSSettings(), kPOS2);
        EXPECT_EQ(ValuesOf(db.GetSentence(0).GetWordRecords()), kRecords0);
        EXPECT_EQ(ValuesOf(db.GetSentence(1).GetWordRecords()), kRecords1);
        EXPECT_TRUE(db.GetSentence(2).GetWordRecords().empty());
        DictionaryNameIDMapping& names = document->GetDictionaryNames();
        EXPECT_EQ(names.GetNames(),
                  (std::vector<std::string>{"Standard", kUserDictionary, "Other"}));
        EXPECT_EQ(names.GetIDs(), (std::vector<int32_t>{0, 1, 5}));
        EXPECT_EQ(document->GetCurrentLanguagePair(), kPair);
        EXPECT_TRUE(document->GetSaveEnginePrefsInFile());
        EXPECT_EQ(OptionOf(document->GetEnginePreferences().get(), u"HTML"), u"1");
        EXPECT_TRUE(TranslatorAssistantDoc::SameFont(document->SourceFont(), SourceFont()));
        EXPECT_TRUE(TranslatorAssistantDoc::IsSharedFontMarker(document->TranslationFont()));
        EXPECT_EQ(document->GetViews().size(), 2u);
    }

    TempDir dir{"workspace-file"};
};

TEST_F(WorkspaceFileTest, AFilledDocumentComesBackWholeAndItsStreamsHaveTheirLayouts) {
    TranslatorAssistantDoc* document = FilledDocument();
    const std::filesystem::path path = Saved(document, "filled.twk");
    EXPECT_FALSE(document->IsModified());
    // Taken while the document is still open, since CloseAll closes the one these options belong
    // to.
    const std::vector<uint8_t> options = SavedBytes(document->GetEnginePreferences().get());
    CloseAll();

    // Opened by a program whose last pair is another.
    TranslatorAssistantPrefFile().SetString("CurrentLanguagePair", "Japanese to Chinese");
    TranslatorAssistantDoc* opened = Open(path);
    ASSERT_TRUE(opened);
    ExpectFilledContent(opened);
    EXPECT_FALSE(opened->IsModified());
    EXPECT_EQ(ErrorLines(), Lines{});

    const Streams read = StreamsReadByOlefile(path);
    const Streams expected = FilledLayouts(options);
    // The sizes are compared as well, because the loop goes through the expected streams and would
    // not notice an extra one.
    EXPECT_EQ(read.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
        SCOPED_TRACE(Utf8(name));
        auto found = read.find(name);
        ASSERT_NE(found, read.end());
        EXPECT_EQ(found->second, bytes);
    }
}

TEST_F(WorkspaceFileTest, AFileWhoseStreamsOlefileWroteOpens) {
    // olefile rewrites streams in place: a file of streams of the right
    // sizes is made first, then olefile writes every byte of every stream.
    TranslatorAssistantDoc* engineHolder = NewDocument(kPair);
    // This document serves only to get the bytes the engine writes for its options; they are taken
    // before it is closed.
    ComPtr<IDispatch> options = engineHolder->GetEnginePreferences();
    EngineOptionsPtr(options.get()).SetOption(u"HTML", u"1");
    const Streams layouts = FilledLayouts(SavedBytes(options.get()));
    CloseAll();

    auto root = std::make_shared<Element>(Element::Kind::Storage, u"Root Entry");
    for (const auto& [name, bytes] : layouts) {
        auto stream = std::make_shared<Element>(Element::Kind::Stream, name);
        // Filled with 0xCC so that a byte olefile left unwritten would not pass for one of the
        // many zeros in the layouts.
        stream->data = StreamData(std::vector<BYTE>(bytes.size(), 0xCC));
        root->children.emplace(name, stream);
    }
    const std::filesystem::path path = dir / "olefile.twk";
    ASSERT_EQ(SaveTree(*root, path), S_OK);
    // The arguments after the path alternate between a stream's name and the file with its bytes;
    // the two slices starting at 2 and 3 pair them up again.
    std::vector<std::string> command = {kPython, "-c", R"(
import sys, olefile
ole = olefile.OleFileIO(sys.argv[1], write_mode=True)
for name, source in zip(sys.argv[2::2], sys.argv[3::2]):
    ole.write_stream(name, open(source, 'rb').read())
ole.close()
)",
                                        path.string()};
    for (const auto& [name, bytes] : layouts) {
        const std::filesystem::path source = dir / (Utf8(name) + ".bin");
        WriteFile(source, bytes);
        command.push_back(Utf8(name));
        command.push_back(source.string());
    }
    ASSERT_EQ(RunProgram(command).exitCode, 0);

    TranslatorAssistantDoc* opened = Open(path);
    ASSERT_TRUE(opened);
    ExpectFilledContent(opened);
    EXPECT_EQ(ErrorLines(), Lines{});
}

// A stream of the tree left out, or its bytes replaced.
std::function<void(Element&)> Without(const char16_t* name) {
    // Erasing a name that is not there does nothing, so a misspelt one would leave the file whole.
    return [name](Element& root) { root.children.erase(name); };
}
std::function<void(Element&)> Replaced(const char16_t* name, std::vector<uint8_t> bytes) {
    return [name, bytes](Element& root) { root.children.at(name)->data = bytes; };
}
std::function<void(Element&)> CutTo(const char16_t* name, size_t size) {
    return [name, size](Element& root) {
        std::vector<BYTE> bytes;
        ASSERT_EQ(root.children.at(name)->data.ReadAll(&bytes), S_OK);
        // Meant for sizes below the stream's own: a larger one would pad it with zeros instead of
        // cutting.
        bytes.resize(size);
        root.children.at(name)->data = StreamData(bytes);
    };
}

const char kEngineLine[] = "Ignoring error reading Translation Engine Info from workspace";
const char kBoundariesLine[] = "Ignoring error reading Sentence Boundaries from workspace";
const char kStateLine[] = "Ignoring error reading SentenceInfoState from workspace";
const char kState2Line[] = "Ignoring error reading SentenceInfoState2 from workspace";
const char kLayoutLine[] = "Ignoring error reading Layout Info from workspace";
const char kPOSLine[] = "Ignoring error reading POS Setting Info from workspace";
const char kSourcesLine[] = "Ignoring error reading Dictionary Source Info from workspace";
const char kNamesLine[] = "Ignoring error reading DictionaryNames from workspace";

// One good file is saved once, and each case damages a fresh copy of its tree, opens it and
// compares the error lines and the part of the document concerned. A missing optional stream logs
// nothing; a damaged one usually logs one line, and the document opens either way.
TEST_F(WorkspaceFileTest, OptionalStreamsMissingOrDamagedAreSkippedAndLogged) {
    const std::filesystem::path base = Saved(FilledDocument(), "base.twk");
    CloseAll();
    std::shared_ptr<Element> tree;
    ASSERT_EQ(LoadTree(base, &tree), S_OK);

    using Check = std::function<void(TranslatorAssistantDoc*)>;
    auto flags = [](TranslatorAssistantDoc* d, int32_t i) {
        return d->GetSentenceDatabase().GetSentence(i).GetFlags();
    };
    auto pos = [](TranslatorAssistantDoc* d, int32_t i) {
        return d->GetSentenceDatabase().GetSentence(i).GetPOSSettings();
    };
    auto records = [](TranslatorAssistantDoc* d, int32_t i) {
        return ValuesOf(d->GetSentenceDatabase().GetSentence(i).GetWordRecords());
    };
    auto html = [](TranslatorAssistantDoc* d) {
        return OptionOf(d->GetEnginePreferences().get(), u"HTML");
    };
    auto sentences = [](TranslatorAssistantDoc* d) { return Texts(d->GetSentenceDatabase()); };
    // kTranslatedByMachine is left out of this mask, so the cases that expect no flags say nothing
    // about that bit.
    const uint8_t kept = SentenceInfo::kLocked | SentenceInfo::kBookmarked |
                         SentenceInfo::kPostEdited | SentenceInfo::kNeedsTranslation;
    struct Case {
        const char* what;
        std::vector<std::function<void(Element&)>> changes;
        Lines logged;
        Check check;
        // The program's last pair, from which a new document starts.
        const char* lastPair = "Japanese to Chinese";
    };
    // The sizes are picked to end inside a certain field. SentenceInfoState cut to 6 bytes keeps
    // its count of 4 bytes and two of three flag bytes: sentence 0's byte is there, yet its flags
    // are expected unset, so a damaged stream of flags is not used in part. In the word records,
    // an entry for sentence 3 is refused even though it holds no record, because the sentences are
    // 0 to 2.
    const Case cases[] = {
        {"the older engine record in place of the current one",
         {Without(u"TranslationEngineInfo3")},
         {},
         [&](TranslatorAssistantDoc* d) {
             // The program's last pair is also kPair here, so the engine in use is the one the
             // older record names and its options apply. That record does not turn the saving of
             // options back on.
             EXPECT_EQ(d->GetCurrentLanguagePair(), kPair);
             EXPECT_EQ(html(d), u"1") << "the record's ID is the engine's";
             EXPECT_FALSE(d->GetSaveEnginePrefsInFile());
         },
         kPair},
        {"the older engine record of another engine than the program's",
         {Without(u"TranslationEngineInfo3")},
         {},
         [&](TranslatorAssistantDoc* d) {
             // The same file as in the case before, but the program starts with another pair: the
             // older record changes neither the pair nor the options.
             EXPECT_EQ(d->GetCurrentLanguagePair(), "Japanese to Chinese");
             EXPECT_EQ(html(d), u"");
         }},
        {"a current engine record naming no engine: logged, the older one read",
         {Replaced(u"TranslationEngineInfo3",
                   LayoutBytes().Wide(u"Klingon to Japanese").Wide(u""))},
         {kEngineLine},
         [&](TranslatorAssistantDoc* d) { EXPECT_EQ(html(d), u"1"); },
         kPair},
        {"both engine records failing: each logged",
         {Replaced(u"TranslationEngineInfo3", LayoutBytes().Wide(u"Klingon to Japanese").Wide(u"")),
          CutTo(u"TranslationEngineInfo", 10)},
         {kEngineLine, kEngineLine},
         [&](TranslatorAssistantDoc* d) { EXPECT_EQ(html(d), u""); }},
        {"no engine record: the program's last pair",
         {Without(u"TranslationEngineInfo3"), Without(u"TranslationEngineInfo")},
         {},
         [&](TranslatorAssistantDoc* d) {
             EXPECT_EQ(d->GetCurrentLanguagePair(), "Japanese to Chinese");
         }},
        {"another engine's signature: its options are not taken",
         {Replaced(u"TranslationEngineInfo3",
                   LayoutBytes().Wide(u"English to Japanese").Wide(u"Other/1").Long(7))},
         {},
         [&](TranslatorAssistantDoc* d) {
             // The pair comes first in the stream and is used; just the options after the foreign
             // signature are passed over.
             EXPECT_EQ(d->GetCurrentLanguagePair(), kPair);
             EXPECT_EQ(html(d), u"");
             EXPECT_FALSE(d->GetSaveEnginePrefsInFile());
         }},
        {"no part-of-speech settings",
         {Without(u"POSSettingsInfo")},
         {},
         [&](TranslatorAssistantDoc* d) {
             EXPECT_TRUE(pos(d, 1).empty());
             EXPECT_TRUE(pos(d, 2).empty());
         }},
        {"part-of-speech settings cut after the first sentence's",
         {CutTo(u"POSSettingsInfo", 30)},
         {kPOSLine},
         [&](TranslatorAssistantDoc* d) {
             // Settings are put in sentence by sentence: those of sentence 1 fit whole into the 30
             // bytes and stay, while those of sentence 2 do not.
             EXPECT_EQ(pos(d, 1), kPOS1);
             EXPECT_TRUE(pos(d, 2).empty());
         }},
        {"no word records",
         {Without(u"DictionarySourceInfo")},
         {},
         [&](TranslatorAssistantDoc* d) { EXPECT_TRUE(records(d, 0).empty()); }},
        {"word records cut short",
         {CutTo(u"DictionarySourceInfo", 10)},
         {kSourcesLine},
         [&](TranslatorAssistantDoc* d) { EXPECT_TRUE(records(d, 0).empty()); }},
        {"word records of a sentence beyond the last",
         {Replaced(u"DictionarySourceInfo", LayoutBytes().Long(3).Long(0).Long(0xFFFFFFFF))},
         {kSourcesLine},
         [&](TranslatorAssistantDoc* d) { EXPECT_TRUE(records(d, 1).empty()); }},
        {"no first flags",
         {Without(u"SentenceInfoState")},
         {},
         [&](TranslatorAssistantDoc* d) {
             for (int32_t i = 0; i < 3; ++i)
                 EXPECT_EQ(flags(d, i) & kept, 0) << i;
         }},
        {"first flags cut short",
         {CutTo(u"SentenceInfoState", 6)},
         {kStateLine},
         [&](TranslatorAssistantDoc* d) { EXPECT_EQ(flags(d, 0) & kept, 0); }},
        {"no second flags: no manual ends",
         {Without(u"SentenceInfoState2")},
         {},
         [&](TranslatorAssistantDoc* d) {
             // The two flag streams are read independently: without the second, the manual end is
             // lost and the first flags remain whole.
             EXPECT_EQ(d->GetSentenceDatabase().GetSentence(1).GetFlags2(), 0);
             EXPECT_EQ(flags(d, 1), kFlags[1]);
         }},
        {"second flags cut short",
         {CutTo(u"SentenceInfoState2", 3)},
         {kState2Line},
         [&](TranslatorAssistantDoc* d) {
             EXPECT_EQ(d->GetSentenceDatabase().GetSentence(1).GetFlags2(), 0);
         }},
        {"no layout: the shared fonts",
         {Without(u"LayoutInfo")},
         {},
         [&](TranslatorAssistantDoc* d) {
             EXPECT_TRUE(TranslatorAssistantDoc::IsSharedFontMarker(d->SourceFont()));
             EXPECT_EQ(d->GetViews().size(), 1u);
         }},
        {"a layout cut inside its names: the shared fonts",
         {CutTo(u"LayoutInfo", 130)},
         {kLayoutLine},
         [&](TranslatorAssistantDoc* d) {
             // 130 bytes are two fonts of 60, the window count of 4 and 6 bytes of the first name.
             // The source font is therefore whole in the file, yet it is not used: a layout
             // damaged further on does not keep it.
             EXPECT_TRUE(TranslatorAssistantDoc::IsSharedFontMarker(d->SourceFont()));
             EXPECT_EQ(d->GetViews().size(), 1u);
         }},
        {"a layout with a font no screen draws: the shared font",
         {Replaced(u"LayoutInfo",
                   [] {
                       LOGFONTA damaged = SourceFont();
                       // One font is out of range and the other good: the first falls back to the
                       // shared font, the second is kept, and nothing is logged.
                       damaged.lfHeight = INT_MIN;
                       LayoutBytes bytes;
                       bytes.Bytes(BytesOf(damaged)).Bytes(BytesOf(SourceFont())).Long(1);
                       return bytes.Wide(u"DefaultView").get();
                   }())},
         {},
         [&](TranslatorAssistantDoc* d) {
             EXPECT_TRUE(TranslatorAssistantDoc::IsSharedFontMarker(d->SourceFont()));
             EXPECT_TRUE(TranslatorAssistantDoc::SameFont(d->TranslationFont(), SourceFont()));
         }},
        {"a layout of a thousand windows opens a few",
         {Replaced(u"LayoutInfo",
                   [] {
                       LayoutBytes bytes;
                       bytes.Bytes(std::vector<uint8_t>(120, 0)).Long(1000);
                       for (int i = 0; i < 1000; ++i)
                           bytes.Wide(u"DefaultView");
                       return bytes.get();
                   }())},
         {},
         [&](TranslatorAssistantDoc* d) {
             EXPECT_EQ(d->GetViews().size(), TranslatorAssistantDoc::kMaxViewWindows);
         }},
        {"no dictionary names",
         {Without(u"DictionaryNames")},
         {},
         [&](TranslatorAssistantDoc* d) {
             EXPECT_TRUE(d->GetDictionaryNames().GetNames().empty());
         }},
        {"dictionary names and strings counted apart",
         {Replaced(u"DictionaryNames", LayoutBytes().Long(2).Long(1).Wide(u"A").Long(1).Long(2))},
         {kNamesLine},
         [&](TranslatorAssistantDoc* d) {
             // The counts say 2 and 1, and the single name is dropped with them: no part of a
             // mismatched list is kept.
             EXPECT_TRUE(d->GetDictionaryNames().GetNames().empty());
         }},
        {"sentence ends that do not rise: the splits made stay",
         {Replaced(u"SentenceBoundaries",
                   LayoutBytes().Long(3).Long(8).Long(5).Long(29).Long(13).Long(18).Long(19))},
         // The second sentence's settings find no sentence.
         {kBoundariesLine, kPOSLine},
         [&](TranslatorAssistantDoc* d) {
             // The ends are 8, 5 and 29. The split at 8 is made; 5 lies before it, so splitting
             // stops and the rest stays one sentence. Settings for sentence 2 then have no
             // sentence and are logged, while the word records name just sentences 0 and 1 and
             // fit.
             EXPECT_EQ(sentences(d), (std::vector<SentencePair>{
                                         kSentences[0], {u"Second one.Third.\r\n", u"二番目。"}}));
             ExpectSeparatorInvariant(d->GetSentenceDatabase());
         }},
        {"a sentence end beyond the text splits nothing",
         {Replaced(u"SentenceBoundaries",
                   LayoutBytes().Long(2).Long(500).Long(501).Long(13).Long(19))},
         {kBoundariesLine, kPOSLine, kSourcesLine},
         [&](TranslatorAssistantDoc* d) {
             // The text has 27 characters, so an end at 500 cannot be used and one sentence
             // remains. Settings and word records both name sentence 1, and so each logs a line.
             EXPECT_EQ(d->GetSentenceDatabase().GetSentenceCount(), 1);
             ExpectSeparatorInvariant(d->GetSentenceDatabase());
         }},
        {"damage in streams read aside and here is logged in the streams' order",
         {Replaced(u"SentenceBoundaries",
                   LayoutBytes().Long(2).Long(500).Long(501).Long(13).Long(19)),
          Replaced(u"TranslationEngineInfo3",
                   LayoutBytes().Wide(u"Klingon to Japanese").Wide(u""))},
         {kBoundariesLine, kEngineLine, kPOSLine, kSourcesLine},
         [&](TranslatorAssistantDoc* d) {
             // The engine's line must stand between those of the ends and the settings, whichever
             // stream was finished first.
             EXPECT_EQ(d->GetSentenceDatabase().GetSentenceCount(), 1);
             EXPECT_EQ(html(d), u"1");
         },
         kPair},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TranslatorAssistantPrefFile().SetString("CurrentLanguagePair", c.lastPair);
        std::shared_ptr<Element> changed;
        // Loaded anew for each case, since the changes edit the tree in place and would add up.
        ASSERT_EQ(LoadTree(base, &changed), S_OK);
        for (const auto& change : c.changes)
            change(*changed);
        const std::filesystem::path path = dir / "changed.twk";
        ASSERT_EQ(SaveTree(*changed, path), S_OK);
        ClearErrorLines();
        TranslatorAssistantDoc* opened = Open(path);
        ASSERT_TRUE(opened);
        EXPECT_EQ(ErrorLines(), c.logged);
        c.check(opened);
        ExpectSeparatorInvariant(opened->GetSentenceDatabase());
        // The next case writes to the same path, so the file must be let go first.
        CloseAll();
    }
}

// The counterpart of the test above: for the two texts and the sentence ends, a missing stream
// ends the opening with an exception, which is reported once, and no half-made document stays in
// the template's list.
TEST_F(WorkspaceFileTest, AFileWithoutTextsOrSentenceEndsDoesNotOpen) {
    const std::filesystem::path base = Saved(NewDocument(), "base.twk");
    CloseAll();
    for (const char16_t* name : {u"SrcText", u"TrgText", u"SentenceBoundaries"}) {
        SCOPED_TRACE(Utf8(name));
        std::shared_ptr<Element> tree;
        ASSERT_EQ(LoadTree(base, &tree), S_OK);
        tree->children.erase(name);
        const std::filesystem::path path = dir / "missing.twk";
        ASSERT_EQ(SaveTree(*tree, path), S_OK);
        windows.reports.clear();
        EXPECT_EQ(Open(path), nullptr);
        ASSERT_EQ(windows.reports.size(), 1u) << "the failure is reported";
        EXPECT_THROW(std::rethrow_exception(windows.reports.front()),
                     WorkspaceFileCorrupted_NoSubStreamFound);
        EXPECT_TRUE(docTemplate->GetDocuments().empty());
    }
}

// The holder is a forked child. One pipe tells the parent that the file is held, the other keeps
// the child waiting until the parent has finished. Opening and saving are both tried meanwhile,
// and each must give its own message.
TEST_F(WorkspaceFileTest, AFileAnotherProcessHoldsGivesItsOwnAlert) {
    const std::filesystem::path path = Saved(NewDocument(), "held.twk");
    CloseAll();
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t child = fork();
    if (child == 0) {
        // Holds the file until the parent closes its end of the pipe.
        close(toChild[1]);
        // The child first closes its copy of the write end; with that copy open, its read below
        // would never see the end of the pipe and the child would not leave.
        std::shared_ptr<Storage> held;
        const char opened =
            SUCCEEDED(StgOpenStorage(path, CompoundFileDocument::kOpenMode, &held)) ? '1' : '0';
        char ignored;
        if (write(fromChild[1], &opened, 1) == 1)
            (void)!read(toChild[0], &ignored, 1);
        // _exit leaves without running the test program's exit handlers or destructors in the
        // child, and the system closes the held file.
        _exit(0);
    }
    // The parent gives up the ends it does not use; if the child died early, the read below would
    // then return 0 instead of blocking.
    close(toChild[0]);
    close(fromChild[1]);
    char opened = 0;
    // Returns once the child has tried to open the file, so the parent does not get there first.
    ASSERT_EQ(read(fromChild[0], &opened, 1), 1);
    ASSERT_EQ(opened, '1');

    {
        DialogDriver driver;
        driver.Answer({IDOK});
        EXPECT_EQ(Open(path), nullptr);
        ASSERT_EQ(driver.Seen().size(), 1u);
        EXPECT_EQ(driver.Seen()[0].texts.at(kMessageBoxTextId),
                  "This document is open in another window or program.\r\nClose it there, then "
                  "open it again.");
    }
    const QString kText =
        "This document cannot be saved.\r\nProbably the document file has been already opened.";
    {
        TranslatorAssistantDoc* document = NewDocument();
        SetSource(document, u"Another text.");
        DialogDriver driver;
        driver.Answer({IDOK});
        EXPECT_FALSE(document->DoSave(path.string()));
        ASSERT_EQ(driver.Seen().size(), 1u);
        EXPECT_EQ(driver.Seen()[0].texts.at(kMessageBoxTextId), kText);
        EXPECT_TRUE(document->IsModified());
    }
    // Ends the child's read, so that it exits and waitpid can collect it.
    close(toChild[1]);
    int status = 0;
    waitpid(child, &status, 0);
    close(fromChild[0]);
}

TEST_F(WorkspaceFileTest, AFailedSaveAsLeavesTheFileItWasToReplaceWhole) {
    const std::filesystem::path path = Saved(NewDocument(), "chosen.twk");
    const std::vector<uint8_t> before = FileBytes(path);
    CloseAll();

    TranslatorAssistantDoc* document = NewDocument();
    document->SetTitle("My notes; draft");
    // Even at one byte a character, 200,000 characters exceed the 65,536 bytes allowed below.
    SetSource(document, std::u16string(200'000, u'語'));
    std::string proposed;
    DialogDriver driver;
    // Runs inside the file dialog: it notes the proposed name, picks the existing file instead,
    // and gives the first button the ID IDOK, so that the answer IDOK has a button to go to.
    driver.Answer({IDOK, {}, {}, [&](QDialog& dialog) {
                       auto& files = static_cast<QFileDialog&>(dialog);
                       proposed = files.selectedFiles().value(0).toStdString();
                       files.selectFile(QString::fromStdString(path.string()));
                       auto* buttons = files.findChild<QDialogButtonBox*>();
                       SetDlgCtrlID(buttons->buttons().front(), IDOK);
                   }});
    driver.Answer({IDOK});
    // No file larger than this can be written while the document saves.
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Just the soft limit is lowered; with the hard limit unchanged, the old value can be set
    // again without special rights.
    const rlimit small{64 * 1024, limit.rlim_max};
    // The default action of SIGXFSZ ends the process; ignored, the write fails with an error that
    // the save has to handle.
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    bool saved = true;
    // An exception is caught here so that the limit and the signal are restored in either case,
    // before the checks write output.
    try {
        saved = document->DoSave({});
    } catch (...) {
        saved = false;
    }
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(saved);
    ASSERT_EQ(driver.Seen().size(), 2u);
    EXPECT_TRUE(driver.Seen()[1].texts.at(kMessageBoxTextId).startsWith("There is no space left"))
        << driver.Seen()[1].texts.at(kMessageBoxTextId).toStdString();
    EXPECT_EQ(std::filesystem::path(proposed).filename(), "My notes") << "a space may stay";
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_TRUE(document->IsModified());
}

// A save that fills the disk says so; by the time the alert shows, the file
// it was writing is closed and gone, and the disk as free as before, in
// place or under a new name.
TEST_F(WorkspaceFileTest, AFullDiskIsNamedAndKeepsWhatWasSavedBefore) {
    SmallFileSystem disk(64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system takes root";
    TranslatorAssistantDoc* document = NewDocument();
    SetSource(document, u"A short text.");
    const std::filesystem::path path = disk / "notes.twk";
    ASSERT_TRUE(document->DoSave(path.string()));
    const std::vector<uint8_t> before = FileBytes(path);
    // Measured after the good save: the failed saves in place and the export must bring the disk
    // back to this.
    const uint64_t free = disk.FreeBytes();
    // Longer than the whole disk even at one byte a character, so each later write of it must
    // fail.
    SetSource(document, std::u16string(200'000, u'語'));
    // Where the disk stands while the alert shows.
    auto whileTold = [&](size_t* held, uint64_t* left) {
        // The measurements are taken in the dialog's callback, since a file closed or removed only
        // after the alert was answered would go unnoticed afterwards.
        return [&disk, held, left](QDialog&) {
            *held = HeldRemovedFiles(disk.path());
            *left = disk.FreeBytes();
        };
    };
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        UILanguageScope scope(language);
        DialogDriver driver;
        // These starting values fail the expectations, so a callback that never ran cannot pass.
        size_t held = 1;
        uint64_t left = 0;
        driver.Answer({IDOK, {}, {}, whileTold(&held, &left)});
        EXPECT_FALSE(document->DoSave(path.string()));
        EXPECT_EQ(held, 0u);
        EXPECT_EQ(left, free);
        ASSERT_EQ(driver.Seen().size(), 1u);
        EXPECT_EQ(driver.Seen()[0].texts.at(kMessageBoxTextId).toStdString(),
                  language == kUILanguageJapanese
                      ? "ディスクにファイルを保存する空きスペースがありません。他のファイルを削除"
                        "して空きスペースを作り、もう一度試みてください。"
                      : "There is no space left on the disk where the file is being written.  "
                        "Delete other files to create more space, and try again.");
        EXPECT_EQ(FileBytes(path), before);
        EXPECT_TRUE(document->IsModified());
    }
    {
        DialogDriver driver;
        size_t held = 1;
        uint64_t left = 0;
        driver.Answer({IDOK, {}, {}, whileTold(&held, &left)});
        // Under a new name the empty file made there is all that stays (Save
        // As removes it once the alert is answered).
        EXPECT_FALSE(document->OnSaveDocument((disk / "copy.twk").string()));
        EXPECT_EQ(held, 0u);
        // The empty file may cost up to 4096 bytes. Both numbers are unsigned, so more free space
        // than at the start would wrap to a huge value and fail too.
        EXPECT_LE(free - left, 4096u);
        EXPECT_EQ(driver.Seen().size(), 1u);
        EXPECT_EQ(document->GetPathName(), path.string());
        // Removed by hand, since here OnSaveDocument is called without the Save As around it; the
        // free space is compared exactly at the end.
        std::filesystem::remove(disk / "copy.twk");
    }
    try {
        ExportSentencePairs(document->GetSentenceDatabase(), (disk / "pairs.txt").string(), false,
                            "", "");
        ADD_FAILURE() << "the export filled the disk without a word";
    } catch (const PlatformFileException& failure) {
        EXPECT_EQ(failure.cause, PlatformFileException::diskFull);
    }
    EXPECT_FALSE(std::filesystem::exists(disk / "pairs.txt"));
    EXPECT_EQ(HeldRemovedFiles(disk.path()), 0u);
    EXPECT_EQ(disk.FreeBytes(), free);
}

// Finding sentence ends is not the user's change: a text saved before its
// ends were found, or while they were, is still saved once they are, and
// the workspace has them found again when it opens.
TEST_F(WorkspaceFileTest, SentenceEndsFoundAfterASaveLeaveTheDocumentSaved) {
    struct Case {
        const char* name;
        int pairs;
        // The idle work done before the save.
        std::function<bool(TranslatorAssistantDoc*)> before;
    };
    // The save is placed at three moments: before any idle work, with the scanner running, and
    // with part of the found ends already in.
    const Case cases[] = {
        {"BeforeTheScan", 2, [](TranslatorAssistantDoc*) { return true; }},
        {"WhileTheScannerRuns", 2,
         [](TranslatorAssistantDoc* document) {
             document->DoIdleWork();
             return document->GetScanner() != nullptr;
         }},
        // The found ends go in a piece per idle turn.
        {"WhileFoundEndsGoIn", 20000, [](TranslatorAssistantDoc* document) {
             // More than one sentence shows that ends have begun to go in, and a scanner still
             // there shows that the work is not over. The text is this long so that it takes more
             // than one idle turn.
             return IdleUntil(
                        document,
                        [&] { return document->GetSentenceDatabase().GetSentenceCount() > 1; }) &&
                    document->GetScanner() != nullptr;
         }}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::u16string text;
        for (int pair = 0; pair < test.pairs; ++pair)
            text += u"Good dog. Bad cat. ";
        TranslatorAssistantDoc* document = NewDocument();
        SetSource(document, text);
        // Stops the test if the wanted moment was missed, since the save would then check another
        // case.
        ASSERT_TRUE(test.before(document));
        const std::filesystem::path path = Saved(document, "early.twk");
        ASSERT_TRUE(ScanToTheEnd(document));
        EXPECT_FALSE(document->IsModified());
        const std::vector<std::u16string> found = SourceSentences(document);
        // Two sentences come from each repetition: 4 for the short texts and 40,000 for the long
        // one.
        ASSERT_EQ(found.size(), size_t(2 * test.pairs));
        CloseAll();

        TranslatorAssistantDoc* reopened = Open(path);
        ASSERT_NE(reopened, nullptr);
        ASSERT_TRUE(ScanToTheEnd(reopened));
        EXPECT_EQ(SourceSentences(reopened), found);
        EXPECT_FALSE(reopened->IsModified());
        CloseAll();
    }
}

TEST_F(WorkspaceFileTest, DamagedForeignAndForbiddenFilesSayWhatIsWrongInWords) {
    const std::filesystem::path saved = Saved(NewDocument(), "whole.twk");
    CloseAll();
    const std::vector<uint8_t> whole = FileBytes(saved);
    auto write = [&](const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    std::string random(4096, '\0');
    // A fixed formula instead of a random source keeps the bytes the same in each run; the first
    // two are 13 and 7932 % 251 = 151.
    for (size_t i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    const std::filesystem::path unreadable = dir / "unreadable.twk";
    std::filesystem::copy_file(saved, unreadable);
    std::filesystem::permissions(unreadable, std::filesystem::perms::none);
    struct Case {
        std::filesystem::path path;
        const char* english;
        const char* japanese;
    };
    // Half of a good file still starts like one, so it is called corrupted, whereas the empty file
    // and the made-up bytes are not taken for a workspace file at all.
    const Case cases[] = {
        {write("empty.twk", ""), "This is not a", "の文書ファイルではありません。"},
        {write("random.twk", random), "This is not a", "の文書ファイルではありません。"},
        {write("truncated.twk", std::string(whole.begin(), whole.begin() + whole.size() / 2)),
         "Workspace file corrupted.", "この文書ファイルは壊れています。"},
        {unreadable, "Permission denied: this file may not be read.",
         "アクセスが拒否されました。このファイルを読み込む権限がありません。"},
    };
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        UILanguageScope scope(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.filename().string() + " language " + std::to_string(language));
            DialogDriver driver;
            driver.Answer({IDOK});
            {
                // Root reads every file; the test gives that up while it
                // opens the forbidden one.
                const FilePermissionsEnforced enforced(c.path == unreadable);
                EXPECT_EQ(Open(c.path), nullptr);
            }
            ASSERT_EQ(driver.Seen().size(), 1u);
            const QString text = driver.Seen()[0].texts.at(kMessageBoxTextId);
            EXPECT_TRUE(text.contains(
                QString::fromUtf8(language == kUILanguageJapanese ? c.japanese : c.english)))
                << text.toStdString();
            EXPECT_TRUE(docTemplate->GetDocuments().empty());
        }
    }
}

} // namespace
