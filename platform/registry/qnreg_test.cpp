// QnReg as a user runs it from a shell: each type written and read back, the
// answers it asks for, its errors, a damaged registry file, and a watch in
// another program (this one) told of its writes.

#include "platform/registry/registry.h"
#include "platform/registry/registrytesting.h"
#include "platform/testing/tempdir.h"
#include "platform/win/sync.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

// The exit code stays -1 when the command could not be started, which no expected code here
// equals.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& text) {
    // Nothing is special to the shell inside single quotes except the quote itself, which is
    // closed, escaped and reopened: it's becomes 'it'\''s'.
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// Runs QnReg with `arguments`, `input` on its standard input and the
// environment's registry folder, or `registryFolder` when given.
Outcome qnreg(const std::vector<std::string>& arguments, const std::string& input = "",
              const std::string& registryFolder = "") {
    TempDir files("qnreg-run");
    // The unnamed stream is closed at the end of this statement, so the input is complete on disk
    // before the command starts.
    std::ofstream(files / "in") << input;
    // An assignment in front of a command holds for that command alone. Without it QnReg inherits
    // this process's environment, and so works on the same registry as the test.
    std::string command =
        registryFolder.empty() ? std::string() : "QN_REGISTRY_DIR=" + quoted(registryFolder) + " ";
    command += QNREG;
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    // popen carries one stream, so standard error goes to a file. This also keeps it out of the
    // output, which the tests compare exactly.
    command += " <" + quoted((files / "in").string()) + " 2>" + quoted((files / "err").string());
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return outcome;
    char buffer[4096];
    // Read to the end before pclose, so that QnReg cannot be stuck on a full pipe while it is
    // being waited for.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        outcome.out.append(buffer, n);
    // pclose gives a wait status, not an exit code; it has to be taken apart first.
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ostringstream err;
    err << std::ifstream(files / "err").rdbuf();
    outcome.err = err.str();
    return outcome;
}

class QnRegTest : public RegistryKeyTest {
protected:
    // The fixture's key as QnReg names it.
    std::string keyName() const { return "HKCU\\" + std::string(path_.begin(), path_.end()); }
    // QnReg prints the root's full name even when it was given as HKCU, so expected output uses
    // this form. Both helpers narrow each unit to a char, which suits an ASCII path only.
    std::string longKeyName() const {
        return "HKEY_CURRENT_USER\\" + std::string(path_.begin(), path_.end());
    }
    // The value as this process reads it; empty when missing.
    std::vector<BYTE> stored(const char16_t* name, DWORD expectedType) {
        DWORD type = 0;
        std::vector<BYTE> data;
        // A value that exists with no data gives the same empty result as a missing one, so a test
        // for absence has to use a value that had data.
        if (query(key_, name, type, data) != ERROR_SUCCESS)
            return {};
        EXPECT_EQ(type, expectedType);
        return data;
    }
};

std::vector<BYTE> utf16(const std::u16string& text) {
    std::vector<BYTE> bytes;
    // Adds the terminator that a stored string carries and writes the low byte first: u"A" becomes
    // 41 00 00 00.
    for (char16_t unit : text + u'\0') {
        bytes.push_back(BYTE(unit & 0xFF));
        bytes.push_back(BYTE(unit >> 8));
    }
    return bytes;
}

} // namespace

TEST_F(QnRegTest, WritesEachTypeAndShowsTheKeyAsItStands) {
    struct Added {
        std::vector<std::string> switches;
        const char16_t* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // Numbers are stored low byte first, so 0x1f is 1F 00 00 00. In the REG_MULTI_SZ text a typed
    // backslash and 0 part the strings; each string then ends in a zero unit and one more ends the
    // list. U+65E5 and U+672C appear as E5 65 and 2C 67. /ve stands for the value with the empty
    // name.
    const Added added[] = {
        {{"/v", "CurrentUILanguage", "/d", "English"},
         u"CurrentUILanguage",
         REG_SZ,
         utf16(u"English")},
        {{"/v", "UseOSUserDefaultUILanguage", "/t", "REG_DWORD", "/d", "0x1f"},
         u"UseOSUserDefaultUILanguage",
         REG_DWORD,
         {0x1F, 0, 0, 0}},
        {{"/v", "Bytes", "/t", "REG_BINARY", "/d", "00ff10"},
         u"Bytes",
         REG_BINARY,
         {0x00, 0xFF, 0x10}},
        {{"/v", "Hosts", "/t", "REG_MULTI_SZ", "/d", "a.test\\0日本.test"},
         u"Hosts",
         REG_MULTI_SZ,
         {'a',  0,    '.', 0, 't', 0, 'e', 0, 's', 0, 't', 0, 0, 0, 0xE5, 0x65,
          0x2C, 0x67, '.', 0, 't', 0, 'e', 0, 's', 0, 't', 0, 0, 0, 0,    0}},
        {{"/ve", "/d", "既定"}, u"", REG_SZ, utf16(u"既定")},
    };
    for (const Added& value : added) {
        std::vector<std::string> arguments = {"add", keyName()};
        arguments.insert(arguments.end(), value.switches.begin(), value.switches.end());
        // No /f is passed: the values are new, so no question is due. One would show in the output
        // and, with the empty input, end in exit code 1.
        const Outcome outcome = qnreg(arguments);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.out, "The operation completed successfully.\n");
        // Read through this process's own calls rather than by QnReg, so that a mistake made alike
        // in its writing and reading would still show.
        EXPECT_EQ(stored(value.name, value.type), value.data) << outcome.err;
    }
    // One call makes both levels. The query below lists Sub but not Deeper, as it shows direct
    // subkeys.
    EXPECT_EQ(qnreg({"add", keyName() + "\\Sub\\Deeper"}).exitCode, 0);

    const Outcome key = qnreg({"query", keyName()});
    EXPECT_EQ(key.exitCode, 0) << key.err;
    // Values come in the order they were added, bytes in upper-case hex whatever was typed, and
    // numbers in both hex and decimal.
    EXPECT_EQ(key.out, "\n" + longKeyName() + "\n" +
                           "    CurrentUILanguage    REG_SZ    English\n"
                           "    UseOSUserDefaultUILanguage    REG_DWORD    0x1f (31)\n"
                           "    Bytes    REG_BINARY    00FF10\n"
                           "    Hosts    REG_MULTI_SZ    a.test\\0日本.test\n"
                           "    (Default)    REG_SZ    既定\n"
                           "\n" +
                           longKeyName() + "\\Sub\n");
    // The name is asked for in another mix of cases; the answer shows it as it was stored.
    const Outcome one = qnreg({"query", keyName(), "/v", "usEosUserDefaultUILanguage"});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.out, "\n" + longKeyName() + "\n" +
                           "    UseOSUserDefaultUILanguage    REG_DWORD    0x1f (31)\n\n");

    // Deleting: one value, then every value, then the key with its subkeys.
    EXPECT_EQ(qnreg({"delete", keyName(), "/v", "Bytes", "/f"}).exitCode, 0);
    EXPECT_TRUE(stored(u"Bytes", REG_BINARY).empty());
    // /va takes the remaining values but leaves the key and its subkey, which the next query
    // shows.
    EXPECT_EQ(qnreg({"delete", keyName(), "/va", "/f"}).exitCode, 0);
    EXPECT_EQ(qnreg({"query", keyName()}).out,
              "\n" + longKeyName() + "\n\n" + longKeyName() + "\\Sub\n");
    EXPECT_EQ(qnreg({"delete", keyName(), "/f"}).exitCode, 0);
    HKEY gone = nullptr;
    // The key still had Sub and Deeper under it, so its deletion had to take them along.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &gone),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(QnRegTest, AsksBeforeChangingOrDeletingWithoutForce) {
    ASSERT_EQ(setNumber(key_, u"n", 1), ERROR_SUCCESS);
    const std::vector<std::string> change = {"add", keyName(),   "/v", "n",
                                             "/t",  "REG_DWORD", "/d", "2"};
    const Outcome no = qnreg(change, "n\n");
    EXPECT_EQ(no.exitCode, 1);
    // The answer comes from a file and is not echoed, so the closing message follows the question
    // on the same line.
    EXPECT_EQ(no.out, "Value n exists, overwrite it (Yes/No)? The operation was cancelled.\n");
    EXPECT_EQ(stored(u"n", REG_DWORD), (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(qnreg(change, "").exitCode, 1) << "no answer is no";
    // The first letter decides, so "yes" does as well as "y".
    EXPECT_EQ(qnreg(change, "yes\n").exitCode, 0);
    EXPECT_EQ(stored(u"n", REG_DWORD), (std::vector<BYTE>{2, 0, 0, 0}));
    EXPECT_EQ(qnreg({"add", keyName(), "/v", "new", "/d", "x"}, "").exitCode, 0)
        << "a new value is not asked about";

    EXPECT_EQ(qnreg({"delete", keyName(), "/v", "n"}, "no\n").exitCode, 1);
    EXPECT_FALSE(stored(u"n", REG_DWORD).empty());
    // An empty line counts as no, which leaves the key there for the deletion that follows.
    EXPECT_EQ(qnreg({"delete", keyName()}, "\n").exitCode, 1);
    const Outcome yes = qnreg({"delete", keyName()}, "Y\n");
    EXPECT_EQ(yes.exitCode, 0);
    EXPECT_EQ(yes.out, "Permanently delete the registry key " + longKeyName() +
                           " (Yes/No)? The operation completed successfully.\n");
}

TEST_F(QnRegTest, ErrorsSayWhatIsWrongAndChangeNothing) {
    struct Case {
        const char* label;
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::string key = keyName();
    // The bad number and bad bytes cases pass /f, so their failure cannot come from an unanswered
    // question. The bad bytes case also names a key that does not exist, to show that data is
    // checked before the key is made. Each error text is a part of the message, not the whole.
    const Case cases[] = {
        {"missing key",
         {"query", key + "\\Missing"},
         "There is no key " + longKeyName() + "\\Missing."},
        {"missing value", {"query", key, "/v", "Missing"}, "There is no value Missing in"},
        {"missing value deleted",
         {"delete", key, "/v", "Missing", "/f"},
         "There is no value Missing"},
        {"missing key deleted", {"delete", key + "\\Missing", "/f"}, "There is no key"},
        {"root deleted", {"delete", "HKCU", "/f"}, "A root key cannot be deleted"},
        {"bad root", {"query", "HKEY_USERS\\x"}, "Invalid key name \"HKEY_USERS\\x\""},
        {"bad type", {"add", key, "/v", "n", "/t", "REG_WORD", "/d", "1"}, "Invalid type"},
        {"bad number",
         {"add", key, "/v", "n", "/t", "REG_DWORD", "/d", "one", "/f"},
         "Invalid REG_DWORD data \"one\""},
        {"bad bytes",
         {"add", key + "\\Made", "/v", "n", "/t", "REG_BINARY", "/d", "0g", "/f"},
         "Invalid REG_BINARY data"},
        {"bad syntax", {"add", key, "/v"}, "/v needs a value"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = qnreg(c.arguments);
        EXPECT_EQ(outcome.exitCode, 1) << c.label;
        EXPECT_EQ(outcome.out, "") << c.label;
        // rfind from position 0 can match there alone, so this tests how the message starts.
        EXPECT_EQ(outcome.err.rfind("QnReg: ERROR: ", 0), 0u) << c.label << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(c.error), std::string::npos) << c.label << ": " << outcome.err;
    }
    // Several of the failed commands named the value n; none may have left it behind.
    EXPECT_TRUE(stored(u"n", REG_DWORD).empty());
    HKEY made = nullptr;
    EXPECT_EQ(RegOpenKeyExW(key_, u"Made", 0, KEY_READ, &made), ERROR_FILE_NOT_FOUND)
        << "bad data makes no key";
    // Asking for help counts as success and prints to standard output, unlike the errors above.
    EXPECT_EQ(qnreg({"/?"}).exitCode, 0);
    EXPECT_NE(qnreg({"/?"}).out.find("QnReg add    KEY"), std::string::npos);
}

TEST_F(QnRegTest, AWatchInAnotherProgramIsToldOfEachChange) {
    // Covers a value being made, overwritten and deleted, each of which has to set off a watch for
    // value changes.
    const std::vector<std::vector<std::string>> changes = {
        {"add", keyName(), "/v", "CurrentUILanguage", "/d", "English", "/f"},
        {"add", keyName(), "/v", "CurrentUILanguage", "/d", "Japanese", "/f"},
        {"delete", keyName(), "/v", "CurrentUILanguage", "/f"},
    };
    for (const auto& change : changes) {
        // A watch reports once, so each change gets a new event and a new registration.
        ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        // Registered before QnReg runs, or the change could come too early to be noticed. The last
        // TRUE makes the call return at once and signal the event later; otherwise it would block
        // here.
        ASSERT_EQ(
            RegNotifyChangeKeyValue(key_, FALSE, REG_NOTIFY_CHANGE_LAST_SET, event.get(), TRUE),
            ERROR_SUCCESS);
        ASSERT_EQ(qnreg(change).exitCode, 0);
        // The change is made by another process, so the signal may lag behind its exit; the wait
        // allows 10 seconds.
        EXPECT_EQ(WaitForSingleObject(event.get(), 10000), WAIT_OBJECT_0) << change[0];
    }
}

TEST(QnRegDamagedFileTest, NamesTheDamagedFileAndDoesNothingUntilRunAgain) {
    TempDir folder("qnreg-damaged");
    // Large enough to hold a database header, but filled with text that is not one.
    std::ofstream(folder / "user.db") << std::string(8192, 'x');
    const std::vector<std::string> english = {
        "add", "HKCU\\Software\\Varnel\\Quorin\\CommonPreferences",
        "/v",  "CurrentUILanguage",
        "/d",  "English",
        "/f"};
    // The first run reports the damage and exits without making the change, even though the file
    // has been moved out of the way by then.
    const Outcome damaged = qnreg(english, "", folder.path().string());
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.err.find("QnReg: ERROR: The registry's file " +
                               (folder / "user.db").string() +
                               " is not a database; it was moved to"),
              std::string::npos)
        << damaged.err;
    EXPECT_NE(damaged.err.find("Nothing was done."), std::string::npos) << damaged.err;
    int asides = 0;
    // Adds 1 for each file name that starts with the prefix.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        asides += entry.path().filename().string().rfind("user.db.damaged-", 0) == 0;
    EXPECT_EQ(asides, 1) << "the damaged file is kept beside";

    // The damaged file no longer stands at user.db, so the same command now succeeds on a new
    // hive.
    EXPECT_EQ(qnreg(english, "", folder.path().string()).exitCode, 0);
    // Another run reads the value back, which shows that it reached the new file.
    const Outcome read =
        qnreg({"query", english[1], "/v", "CurrentUILanguage"}, "", folder.path().string());
    EXPECT_NE(read.out.find("CurrentUILanguage    REG_SZ    English"), std::string::npos)
        << read.err;
}
