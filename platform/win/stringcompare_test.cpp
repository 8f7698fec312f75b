/*
 * A table of NUL-terminated pairs covers the three orderings with and without case; explicit
 * lengths and null texts are checked apart from it.
 */
#include "platform/win/stringcompare.h"

#include <gtest/gtest.h>

namespace {

TEST(CompareStringOrdinal, ComparesUnitsWithOrWithoutCase) {
    struct Case {
        const char* name;
        const char16_t* a;
        const char16_t* b;
        BOOL ignoreCase;
        int expected;
    } cases[] = {
        {"equal", u"Book", u"Book", FALSE, CSTR_EQUAL},
        {"case differs", u"Book", u"book", FALSE, CSTR_LESS_THAN},
        {"case ignored", u"Book", u"bOOK", TRUE, CSTR_EQUAL},
        {"beyond ASCII", u"\u00C9t\u00C9", u"\u00E9t\u00E9", TRUE, CSTR_EQUAL},
        {"Greek", u"\u03A3", u"\u03C3", TRUE, CSTR_EQUAL},
        {"prefix is less", u"boo", u"book", TRUE, CSTR_LESS_THAN},
        {"greater", u"bz", u"BA", TRUE, CSTR_GREATER_THAN},
        {"Japanese", u"\u672C", u"\u672C", TRUE, CSTR_EQUAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompareStringOrdinal(c.a, -1, c.b, -1, c.ignoreCase), c.expected);
    }
    // Length 4 cuts the first text to book, while -1 reads BOOK to its NUL.
    EXPECT_EQ(CompareStringOrdinal(u"bookcase", 4, u"BOOK", -1, TRUE), CSTR_EQUAL);
    // 0 is none of the three CSTR values, so null does not pass for equal, even against an empty
    // text.
    EXPECT_EQ(CompareStringOrdinal(nullptr, 0, u"", 0, TRUE), 0);
}

} // namespace
