/*
 * Checks the typed accessors against a real key. Values are planted and read back through the
 * fixture's direct helpers, so a getter is not tested by its own setter, or the reverse. Outputs
 * are preset to odd values to show whether a failed read touched them. After each test of the
 * fixture, the counts of opened and closed keys must agree.
 */
#include "framework/registryinterface.h"

#include "framework/preffile.h"
#include "framework/prefstesting.h"
#include "framework/registryinterfaceonkey.h"

#include <gtest/gtest.h>

namespace {

// Must name the same key that CountingPrefFile's location leads to, because planting goes by this
// path and the accessors go by the location.
const std::string kSection = "Software\\Varnel\\Quorin\\Tests\\Typed";

// Counts how often the key is opened and closed.
class CountingPrefFile : public PrefFile {
public:
    CountingPrefFile() { SetLocation("Varnel", "Tests", "Typed"); }
    HKEY OpenKey() override {
        HKEY key = PrefFile::OpenKey();
        // A failed open adds nothing, since KeyInUse does not close a null key; counting it would
        // upset the balance.
        opened += key != nullptr;
        return key;
    }
    void CloseKey(HKEY key) override {
        ++closed;
        PrefFile::CloseKey(key);
    }
    int opened = 0;
    int closed = 0;
};

std::vector<BYTE> bytes(const std::string& text) {
    return std::vector<BYTE>(text.begin(), text.end());
}

// A value as it lies in the registry, with a label that names the case in a failure message.
struct Stored {
    const char* label;
    DWORD type;
    std::vector<BYTE> data;
};

class RegistryInterfaceTest : public PrefsTest {
protected:
    CountingPrefFile file_;
    void TearDown() override {
        // A path through an accessor that leaves the key open, or closes it twice, shows up here,
        // whatever the test itself was about.
        EXPECT_EQ(file_.opened, file_.closed);
        PrefsTest::TearDown();
    }
};

} // namespace

TEST_F(RegistryInterfaceTest, GetStringWantsRegSzAndStopsAtTheFirstNul) {
    struct Case {
        Stored stored;
        bool found;
        std::string text;
    };
    const Case cases[] = {
        {{"text", REG_SZ, bytes(std::string("Japanese\0", 9))}, true, "Japanese"},
        {{"embedded nul", REG_SZ, bytes(std::string("ab\0cd\0", 6))}, true, "ab"},
        {{"no terminator", REG_SZ, bytes("abc")}, true, "abc"},
        {{"expand", REG_EXPAND_SZ, bytes(std::string("x\0", 2))}, false, "unchanged"},
        {{"multi", REG_MULTI_SZ, bytes(std::string("x\0\0", 3))}, false, "unchanged"},
        {{"number", REG_DWORD, {1, 0, 0, 0}}, false, "unchanged"},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same value "v", so no case needs cleaning up after it.
        plant(kSection, "v", c.stored.type, c.stored.data);
        std::string text = "unchanged";
        EXPECT_EQ(file_.GetString("v", text), c.found) << c.stored.label;
        EXPECT_EQ(text, c.text) << c.stored.label;
    }
}

TEST_F(RegistryInterfaceTest, GetLongAndGetBoolWantFourBytesOfRegDword) {
    struct Case {
        Stored stored;
        bool found;
        LONG number;
    };
    const Case cases[] = {
        {{"number", REG_DWORD, {0x78, 0x56, 0x34, 0x12}}, true, 0x12345678},
        {{"zero", REG_DWORD, {0, 0, 0, 0}}, true, 0},
        {{"eight bytes", REG_DWORD, {1, 0, 0, 0, 0, 0, 0, 0}}, false, -7},
        {{"two bytes", REG_DWORD, {1, 0}}, false, -7},
        {{"binary", REG_BINARY, {1, 0, 0, 0}}, false, -7},
    };
    for (const Case& c : cases) {
        plant(kSection, "v", c.stored.type, c.stored.data);
        LONG number = -7;
        EXPECT_EQ(file_.GetLong("v", number), c.found) << c.stored.label;
        EXPECT_EQ(number, c.number) << c.stored.label;
        // Preset to true so that the zero case has to change it to false, while the refused cases
        // have to leave it.
        bool flag = true;
        EXPECT_EQ(file_.GetBool("v", flag), c.found) << c.stored.label;
        EXPECT_EQ(flag, c.found ? c.number != 0 : true) << c.stored.label;
    }
}

TEST_F(RegistryInterfaceTest, GetBinaryWantsRegBinaryOfAtLeastOneByte) {
    struct Case {
        Stored stored;
        bool found;
    };
    const Case cases[] = {
        {{"bytes", REG_BINARY, {0, 0x80, 0xFF}}, true},
        {{"empty", REG_BINARY, {}}, false},
        {{"text", REG_SZ, bytes(std::string("x\0", 2))}, false},
    };
    for (const Case& c : cases) {
        plant(kSection, "v", c.stored.type, c.stored.data);
        // One byte that no case stores, so an output cleared or filled by a failed read would be
        // noticed.
        std::vector<BYTE> data = {9};
        EXPECT_EQ(file_.GetBinary("v", data), c.found) << c.stored.label;
        EXPECT_EQ(data, c.found ? c.stored.data : std::vector<BYTE>{9}) << c.stored.label;
    }
}

// Covers a value that does not exist at all, where the query itself fails before type or size can
// be judged.
TEST_F(RegistryInterfaceTest, MissingValueLeavesEveryOutputUntouched) {
    std::string text = "default";
    LONG number = 3;
    bool flag = true;
    std::vector<BYTE> data = {1};
    EXPECT_FALSE(file_.GetString("missing", text));
    EXPECT_FALSE(file_.GetLong("missing", number));
    EXPECT_FALSE(file_.GetBool("missing", flag));
    EXPECT_FALSE(file_.GetBinary("missing", data));
    EXPECT_EQ(text, "default");
    EXPECT_EQ(number, 3);
    EXPECT_TRUE(flag);
    EXPECT_EQ(data, std::vector<BYTE>{1});
}

TEST_F(RegistryInterfaceTest, SettersWriteTheTypesAndSizesOfTheOriginal) {
    const BYTE blob[] = {1, 2, 3};
    file_.SetString("empty", "");
    file_.SetString("text", "Japanese");
    file_.SetLong("number", -2);
    file_.SetBinary("blob", sizeof blob, blob);
    file_.SetBinary("no bytes", 0, blob);
    // Raw bytes, not values: -2 is FE FF FF FF in four bytes, lowest first, and the empty text is
    // its single NUL.
    const Stored expected[] = {
        {"empty", REG_SZ, {0}},
        {"text", REG_SZ, bytes(std::string("Japanese\0", 9))},
        {"number", REG_DWORD, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"blob", REG_BINARY, {1, 2, 3}},
        {"no bytes", REG_BINARY, {}},
    };
    for (const Stored& e : expected) {
        DWORD type = 0;
        std::vector<BYTE> data;
        ASSERT_TRUE(read(kSection, e.label, type, data)) << e.label;
        EXPECT_EQ(type, e.type) << e.label;
        EXPECT_EQ(data, e.data) << e.label;
    }
    // Preset to "x" so that the empty result proves the text was assigned and not left alone.
    std::string text = "x";
    EXPECT_TRUE(file_.GetString("empty", text));
    EXPECT_EQ(text, "");

    file_.DeleteValue("text");
    EXPECT_FALSE(file_.GetString("text", text));
}

TEST_F(RegistryInterfaceTest, WithoutAKeyReadsFailAndWritesDoNothing) {
    // Built with no key, so the write is dropped without an error and the read leaves the 5 in
    // place.
    RegistryInterfaceOnKey none;
    LONG number = 5;
    none.SetLong("n", 1);
    EXPECT_FALSE(none.GetLong("n", number));
    EXPECT_EQ(number, 5);
}
