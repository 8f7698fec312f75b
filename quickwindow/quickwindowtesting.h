#pragma once
// The quick translation window in the tests: an owned window on the
// stand-in engine with a clock of the test's, its settings fresh for every
// test.

#include "quickwindow/mainwindow.h"
#include "quickwindow/mainwindoweditview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class QuickWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A fresh window (owned, or made for an automation client).
    void makeWindow(bool owned);
    // Types into the source pane as a user would.
    void type(const std::u16string& text);
    // Runs the idle task and the event loop until no translation runs or
    // is due; false when that does not come within the time.
    bool settle();
    MainWindowEditView& source() { return *window->GetSourcePane(); }
    MainWindowEditView& translation() { return *window->GetTranslationPane(); }

    DWORD clock = 1000;
    std::unique_ptr<MainWindow> window;
};
