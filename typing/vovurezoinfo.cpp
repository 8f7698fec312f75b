/*
 * Passes the program key and two display names to the base class.
 */
#include "typing/vovurezoinfo.h"

VOVUrezoInfo::VOVUrezoInfo()
    : TranslationWindowInfo("QnKeyra", "タイピング翻訳", kKeyraDisplayName) {}
