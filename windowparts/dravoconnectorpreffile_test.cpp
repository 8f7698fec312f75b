/*
 * Runs the path lookup against registry values written for each case. The fixture registers one
 * ProgID and starts without a connector key, the test adds the values its case names, and the
 * result is compared with the expected path.
 */
#include "windowparts/dravoconnectorpreffile.h"

#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char kConnectorKey[] = "Software\\Varnel\\Quorin\\DravoPrefs";
constexpr char kDefaultKey[] = "Software\\Varnel\\Quorin\\CommonPreferences\\Translation Engine";

constexpr char kInstalledProgId[] = "Software\\Classes\\Connector.Installed";

// Creates the key when it is missing. A failed assertion leaves only this helper, not the test
// that called it.
void setValue(const char* path, const char* name, const std::string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value counts the closing null, hence the + 1.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD(value.size() + 1));
    RegCloseKey(key);
}

void setConnectorValue(const char* name, const std::string& value) {
    setValue(kConnectorKey, name, value);
}

// A null progId or topLevel leaves the value out, which differs from writing an empty one.
struct ConnectorCase {
    const char* name;
    // Null: the value is not there.
    const char* progId;
    const char* topLevel;
    std::string expected;
};

class SharedEngineOptionsKeyTest : public testing::TestWithParam<ConnectorCase> {
protected:
    void SetUp() override {
        // Values left by an earlier run would otherwise show up in cases that expect them missing.
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kConnectorKey);
        // The CLSID subkey is what lets the ProgID lookup succeed; the class itself need not
        // exist, as nothing creates it.
        setValue((std::string(kInstalledProgId) + "\\CLSID").c_str(), "",
                 "{6F0A52B4-4A7D-4C43-9E55-0C6A8E3F2B11}");
    }
    void TearDown() override {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kConnectorKey);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kInstalledProgId);
    }
};

TEST_P(SharedEngineOptionsKeyTest, RedirectedOnlyByAnInstalledConnector) {
    const ConnectorCase& c = GetParam();
    if (c.progId)
        setConnectorValue("InstalledCheckProgID", c.progId);
    if (c.topLevel)
        setConnectorValue("TopLevelCommonPrefs", c.topLevel);
    EXPECT_EQ(SharedEngineOptionsKeyToWatch(), c.expected);
}

// "installed" alone expects the redirected path. "not_registered" has the same path but a ProgID
// the fixture never registers, so it falls back to the default.
INSTANTIATE_TEST_SUITE_P(
    Cases, SharedEngineOptionsKeyTest,
    testing::Values(
        ConnectorCase{"no_connector_key", nullptr, nullptr, kDefaultKey},
        ConnectorCase{"installed", "Connector.Installed", "Software\\Other\\Engine",
                      "Software\\Other\\Engine"},
        ConnectorCase{"installed_with_an_empty_path", "Connector.Installed", "", kDefaultKey},
        ConnectorCase{"installed_without_a_path", "Connector.Installed", nullptr, kDefaultKey},
        ConnectorCase{"not_registered", "Connector.Missing", "Software\\Other\\Engine",
                      kDefaultKey},
        ConnectorCase{"no_prog_id", nullptr, "Software\\Other\\Engine", kDefaultKey}),
    [](const testing::TestParamInfo<ConnectorCase>& info) { return std::string(info.param.name); });

} // namespace
