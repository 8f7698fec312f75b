// The registry command's command lines and data texts: what each makes, and
// the errors that say what is wrong.

#include "platform/registry/regcommand.h"
#include "platform/registry/regdata.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Operation = RegCommand::Operation;

// One test row. The members are filled by position, so a new one belongs at the end, or the later
// values of existing rows shift. Those from operation on repeat the defaults of RegCommand, which
// lets a row stop at the last one it cares about.
struct CommandLine {
    const char* name;
    std::vector<std::string> arguments;
    // The error's text holds this; empty when the line is good.
    std::string error;
    Operation operation = Operation::Help;
    std::string key;
    std::optional<std::u16string> value;
    DWORD type = REG_SZ;
    std::string data;
    bool force = false;
    bool allValues = false;
    std::string separator = "\\0";
};

// Good lines come first, then those that must fail with the given text. AddTextsWithSeparator
// writes out force and allValues as false only to reach separator, the last member.
// DataStartingWithADash shows that the word after /v or /d is taken as it stands, and SwitchTwice
// that /v and /V are one switch, with the message keeping the user's spelling.
const CommandLine kCommandLines[] = {
    {"NoArguments", {}, ""},
    {"Help", {"/?"}, ""},
    {"HelpOfAnOperation", {"add", "/?"}, ""},
    {"QueryKey",
     {"query", "HKCU\\Software\\Varnel"},
     "",
     Operation::Query,
     "HKEY_CURRENT_USER\\Software\\Varnel"},
    {"LongRootAnyCaseDoubledAndTrailingBackslashes",
     {"QUERY", "hkey_local_machine\\Software\\\\Varnel\\"},
     "",
     Operation::Query,
     "HKEY_LOCAL_MACHINE\\Software\\Varnel"},
    {"RootAlone", {"query", "HKCR"}, "", Operation::Query, "HKEY_CLASSES_ROOT"},
    {"QueryOneValue",
     {"query", "HKCU\\a", "/v", "CurrentUILanguage"},
     "",
     Operation::Query,
     "HKEY_CURRENT_USER\\a",
     u"CurrentUILanguage"},
    {"AddNumber",
     {"add", "HKCU\\a", "/v", "n", "/t", "reg_dword", "/d", "0x10", "/f"},
     "",
     Operation::Add,
     "HKEY_CURRENT_USER\\a",
     u"n",
     REG_DWORD,
     "0x10",
     true},
    {"AddDefaultValue",
     {"add", "HKCU\\a", "/ve", "/d", "x"},
     "",
     Operation::Add,
     "HKEY_CURRENT_USER\\a",
     u"",
     REG_SZ,
     "x"},
    {"AddKeyOnly", {"add", "HKCU\\a\\b"}, "", Operation::Add, "HKEY_CURRENT_USER\\a\\b"},
    {"AddTextsWithSeparator",
     {"add", "HKCU\\a", "/v", "m", "/t", "REG_MULTI_SZ", "/s", "|", "/d", "x|y"},
     "",
     Operation::Add,
     "HKEY_CURRENT_USER\\a",
     u"m",
     REG_MULTI_SZ,
     "x|y",
     false,
     false,
     "|"},
    {"DataStartingWithADash",
     {"add", "HKCU\\a", "/v", "-v", "/d", "-f"},
     "",
     Operation::Add,
     "HKEY_CURRENT_USER\\a",
     u"-v",
     REG_SZ,
     "-f"},
    {"JapaneseNames",
     {"add", "HKCU\\日本", "/v", "語"},
     "",
     Operation::Add,
     "HKEY_CURRENT_USER\\日本",
     u"語"},
    {"DeleteAllValuesWithDashes",
     {"delete", "HKCU\\a", "-va", "-F"},
     "",
     Operation::Delete,
     "HKEY_CURRENT_USER\\a",
     std::nullopt,
     REG_SZ,
     "",
     true,
     true},
    {"DeleteKey", {"delete", "HKCU\\a"}, "", Operation::Delete, "HKEY_CURRENT_USER\\a"},

    {"UnknownOperation", {"copy", "HKCU\\a"}, "Unknown operation \"copy\""},
    {"NoKey", {"query"}, "Name the key"},
    {"OtherRoot", {"query", "HKU\\x"}, "Invalid key name \"HKU\\x\""},
    {"KeyWithoutRoot", {"query", "Software\\Varnel"}, "Invalid key name"},
    {"RootAsPrefixOfAName", {"query", "HKCUX\\a"}, "Invalid key name"},
    {"TypeTheCommandDoesNotWrite",
     {"add", "HKCU\\a", "/v", "n", "/t", "REG_QWORD"},
     "Invalid type \"REG_QWORD\""},
    {"MadeUpType", {"add", "HKCU\\a", "/v", "n", "/t", "DWORD"}, "Invalid type"},
    {"SwitchOfAnotherOperation", {"query", "HKCU\\a", "/d", "x"}, "/d is not one of query's"},
    {"UnknownSwitch", {"delete", "HKCU\\a", "/x"}, "/x is not one of delete's"},
    {"SwitchTwice", {"add", "HKCU\\a", "/v", "a", "/V", "b"}, "/V is given twice"},
    {"SwitchWithoutItsValue", {"add", "HKCU\\a", "/v"}, "/v needs a value"},
    {"TwoValueChoices", {"delete", "HKCU\\a", "/v", "a", "/va"}, "only one of /v, /ve and /va"},
    {"DataWithoutValue", {"add", "HKCU\\a", "/d", "x"}, "Name the value"},
    {"SeparatorForText", {"add", "HKCU\\a", "/v", "a", "/s", "|"}, "REG_MULTI_SZ data only"},
    {"LongSeparator",
     {"add", "HKCU\\a", "/v", "a", "/t", "REG_MULTI_SZ", "/s", "ab"},
     "one character"},
    {"StrayWord", {"query", "HKCU\\a", "extra"}, "Unexpected \"extra\""},
    {"NameNotUtf8", {"add", "HKCU\\a", "/v", "\xff"}, "value name is not UTF-8"},
    {"KeyNotUtf8", {"query", "HKCU\\\xc3"}, "key name is not UTF-8"},
};

class RegCommandLineTest : public testing::TestWithParam<CommandLine> {};

TEST_P(RegCommandLineTest, MakesTheCommandOrSaysWhatIsWrong) {
    const CommandLine& line = GetParam();
    // A non-empty error text turns the row into a failure test, and its other expectations are not
    // looked at.
    if (!line.error.empty()) {
        try {
            ParseRegCommand(line.arguments);
            // Reached only when the parser throws nothing; without it such a row would pass. An
            // exception of another type is not caught below.
            ADD_FAILURE() << "no error";
        } catch (const RegCommandError& e) {
            // Looks for a part of the message, so a row can quote just the words that matter. On a
            // mismatch the whole message is printed.
            EXPECT_NE(std::string(e.what()).find(line.error), std::string::npos) << e.what();
        }
        return;
    }
    const RegCommand command = ParseRegCommand(line.arguments);
    EXPECT_EQ(command.operation, line.operation);
    if (line.operation == Operation::Help)
        return;
    EXPECT_EQ(command.keyText(), line.key);
    // Comparing optionals keeps a missing value apart from an empty name, as in AddKeyOnly and
    // AddDefaultValue.
    EXPECT_EQ(command.value, line.value);
    EXPECT_EQ(command.type, line.type);
    EXPECT_EQ(command.data, line.data);
    EXPECT_EQ(command.force, line.force);
    EXPECT_EQ(command.allValues, line.allValues);
    EXPECT_EQ(command.separator, line.separator);
}

// GoogleTest wants names that are unique within the table and made of letters, digits or
// underscores, so a row's name must follow that.
INSTANTIATE_TEST_SUITE_P(Lines, RegCommandLineTest, testing::ValuesIn(kCommandLines),
                         [](const auto& info) { return std::string(info.param.name); });

// Converts each int to a BYTE, so rows can mix letters, zeros and hexadecimal values. Only the low
// eight bits of a number survive.
std::vector<BYTE> bytes(std::initializer_list<int> values) {
    return std::vector<BYTE>(values.begin(), values.end());
}

// One row for storing a text and reading it back, filled by position like CommandLine. The
// separator is given even for types that ignore it, since stored comes after it.
struct DataText {
    const char* name;
    DWORD type;
    std::string text;
    std::string separator;
    // The bytes stored; with `error` set, none are.
    std::vector<BYTE> stored;
    // This decides between success and failure, not stored: NoBytes stores nothing and still
    // expects success.
    std::string error;
    // How the stored bytes read back; the text itself when empty.
    std::string shown;
};

// Texts are stored as UTF-16 with the low byte first, so 日 (U+65E5) becomes E5 65, and each text
// ends in two zero bytes. A list has two more after its last text: a and b give ten bytes. The
// number rows sit on both sides of the limit: 4294967295 fits in four bytes and 4294967296 is
// refused.
const DataText kDataTexts[] = {
    {"Text", REG_SZ, "English", "\\0",
     bytes({'E', 0, 'n', 0, 'g', 0, 'l', 0, 'i', 0, 's', 0, 'h', 0, 0, 0})},
    {"EmptyText", REG_SZ, "", "\\0", bytes({0, 0})},
    {"JapaneseText", REG_SZ, "日本語", "\\0", bytes({0xE5, 0x65, 0x2C, 0x67, 0x9E, 0x8A, 0, 0})},
    {"Decimal", REG_DWORD, "1", "\\0", bytes({1, 0, 0, 0}), "", "0x1 (1)"},
    {"Hexadecimal", REG_DWORD, "0x1F", "\\0", bytes({0x1F, 0, 0, 0}), "", "0x1f (31)"},
    {"LargestNumber", REG_DWORD, "4294967295", "\\0", bytes({0xFF, 0xFF, 0xFF, 0xFF}), "",
     "0xffffffff (4294967295)"},
    {"NoNumberIsZero", REG_DWORD, "", "\\0", bytes({0, 0, 0, 0}), "", "0x0 (0)"},
    {"NumberTooLarge", REG_DWORD, "4294967296", "\\0", {}, "Invalid REG_DWORD data \"4294967296\""},
    {"HexadecimalTooLarge", REG_DWORD, "0x100000000", "\\0", {}, "Invalid REG_DWORD data"},
    {"NegativeNumber", REG_DWORD, "-1", "\\0", {}, "Invalid REG_DWORD data"},
    {"NotANumber", REG_DWORD, "12a", "\\0", {}, "Invalid REG_DWORD data"},
    {"PrefixAlone", REG_DWORD, "0x", "\\0", {}, "Invalid REG_DWORD data"},
    {"SpaceInNumber", REG_DWORD, " 1", "\\0", {}, "Invalid REG_DWORD data"},
    {"Bytes", REG_BINARY, "01ff7A", "\\0", bytes({0x01, 0xFF, 0x7A}), "", "01FF7A"},
    {"NoBytes", REG_BINARY, "", "\\0", {}},
    {"OddDigits", REG_BINARY, "012", "\\0", {}, "Invalid REG_BINARY data \"012\""},
    {"NotHexadecimal", REG_BINARY, "zz", "\\0", {}, "pairs of hexadecimal digits"},
    {"Texts", REG_MULTI_SZ, "a\\0b", "\\0", bytes({'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0})},
    {"TextsWithSeparator", REG_MULTI_SZ, "x|y", "|", bytes({'x', 0, 0, 0, 'y', 0, 0, 0, 0, 0}), "",
     "x\\0y"},
    {"NoTexts", REG_MULTI_SZ, "", "\\0", bytes({0, 0})},
    {"EmptyTextAmongTexts", REG_MULTI_SZ, "a\\0\\0b", "\\0", {}, "texts cannot be empty"},
};

class RegDataTextTest : public testing::TestWithParam<DataText> {};

TEST_P(RegDataTextTest, StoresTheDataAndShowsItBack) {
    const DataText& row = GetParam();
    if (!row.error.empty()) {
        try {
            RegDataFromText(row.type, row.text, row.separator);
            ADD_FAILURE() << "no error";
        } catch (const RegCommandError& e) {
            EXPECT_NE(std::string(e.what()).find(row.error), std::string::npos) << e.what();
        }
        return;
    }
    const std::vector<BYTE> stored = RegDataFromText(row.type, row.text, row.separator);
    EXPECT_EQ(stored, row.stored);
    // Rows whose reading differs from what was typed set shown. The bytes of 01ff7A come back in
    // capitals, and x|y comes back as x\0y, because RegDataToText is not told the separator.
    EXPECT_EQ(RegDataToText(row.type, stored), row.shown.empty() ? row.text : row.shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, RegDataTextTest, testing::ValuesIn(kDataTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// Data no command wrote: other types, and values of the wrong size or
// without a terminator, as a damaged or foreign value may be.
TEST(RegDataShownTest, DataOfEveryKindReadsAsText) {
    struct Row {
        DWORD type;
        std::vector<BYTE> data;
        std::string shown;
    };
    // Numbers are shown as such only at their exact size, so three bytes of REG_DWORD read as
    // 010203. The REG_QWORD row has its 1 in the fifth byte, which is 2 to the power 32, or
    // 4294967296. Of a, 0, b the odd last byte is dropped, leaving "a"; a REG_SZ also stops at its
    // first null, while a REG_MULTI_SZ goes on past it.
    const Row rows[] = {
        {REG_DWORD, bytes({1, 2, 3}), "010203"},
        {REG_QWORD, bytes({0, 0, 0, 0, 1, 0, 0, 0}), "0x100000000 (4294967296)"},
        {REG_EXPAND_SZ, bytes({'%', 0, 'H', 0, '%', 0, 0, 0}), "%H%"},
        {REG_SZ, bytes({'a', 0, 'b', 0}), "ab"},
        {REG_SZ, bytes({'a', 0, 0, 0, 'b', 0, 0, 0}), "a"},
        {REG_SZ, bytes({'a', 0, 'b'}), "a"},
        {REG_MULTI_SZ, bytes({'a', 0, 0, 0, 'b', 0}), "a\\0b"},
        {REG_NONE, bytes({0xAB}), "AB"},
        {0x99, bytes({1}), "01"},
    };
    // The type's name is printed with a mismatch to help tell which row failed, as these rows have
    // no names.
    for (const Row& row : rows)
        EXPECT_EQ(RegDataToText(row.type, row.data), row.shown) << RegTypeName(row.type);
    // A type outside the table has its number for a name, in hexadecimal.
    EXPECT_EQ(RegTypeName(0x99), "0x99");
    EXPECT_EQ(RegTypeName(REG_MULTI_SZ), "REG_MULTI_SZ");
}

} // namespace
