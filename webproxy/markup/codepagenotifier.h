#pragma once
// Told each code page the page reader learns.

#include "platform/win/wintypes.h"

class CodePageNotifier {
public:
    virtual ~CodePageNotifier() = default;
    virtual void SetCodePage(UINT codePage) = 0;
};
