#pragma once
// The application object and information of the window pieces' tests: the
// pieces' own information class under a test program's names.

#include "framework/apptesting.h"
#include "windowparts/translationwindowinfo.h"

TestApp& PartsApp();
TranslationWindowInfo& PartsInfo();
