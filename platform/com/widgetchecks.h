#pragma once
// Checks shared by the tests that call a TestWidget through a proxy, and the
// application object those tests need.

#include "platform/com/testwidget.h"

// Sums a vector of LONGs and reads back a vector of BSTRs through `widget`.
void ExpectArraysTravel(ITestWidget* widget);

// A failing call gives its caller the code and the error information.
void ExpectFailureWithErrorInformation(ITestWidget* widget);

// The program's QApplication (offscreen), made once.
void EnsureTestApplication();
