#pragma once
// The settings editor's pages in a sheet of the test's own process, built
// and shown as the editor's sheet is, and the shared "Fonts" key cleared
// before and after each test.

#include "platform/ui/propertysheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class PreferencesEditorPage;

class TestSheet : public PropertySheet {
public:
    // Owns the page; shows it at once.
    explicit TestSheet(PreferencesEditorPage* page);
};

class SettingsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The stored value of a language's font, empty when none.
    static std::vector<BYTE> storedFont(const std::string& language);
    static void storeFont(const std::string& language, const LOGFONTA& font);
};

// Saves a picture of the widget in the build folder.
void SavePicture(QWidget& widget, const std::string& name);
