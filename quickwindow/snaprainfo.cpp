/*
 * Hands the window's program key and its names to the base class.
 */
#include "quickwindow/snaprainfo.h"

SnapraInfo::SnapraInfo() : TranslationWindowInfo("QnSnapra", "クイック翻訳", kSnapraDisplayName) {}
