#pragma once
// The typing window's tests: a widget application, COM and the stand-in
// engine, made once for each suite of tests.

#include <gtest/gtest.h>

class TypingEngineTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
};
