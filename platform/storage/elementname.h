#pragma once
// Names of storage elements: at most 31 UTF-16 code units, compared as the
// compound file format orders them (shorter first, then code unit by code
// unit after upper-casing), so that lookups ignore letter case.

#include "platform/win/hresult.h"

#include <string>
#include <string_view>

constexpr size_t kMaxElementNameLength = 31;

char16_t UpperCaseCodeUnit(char16_t unit);

// <0, 0 or >0 as `a` sorts before, with or after `b`.
int CompareElementNames(std::u16string_view a, std::u16string_view b);

struct ElementNameLess {
    bool operator()(std::u16string_view a, std::u16string_view b) const {
        return CompareElementNames(a, b) < 0;
    }
    using is_transparent = void;
};

// S_OK for a name that a new element may take; STG_E_INVALIDPOINTER for
// null, STG_E_INVALIDNAME for an empty or too long name or one with any of
// the characters / \ : !
HRESULT CheckElementName(const char16_t* name);
