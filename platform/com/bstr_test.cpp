/*
 * Pins down the memory layout and edge cases of BSTRs, then the ownership rules of ComBstr. The
 * Bstr tests call the plain functions and free by hand what they allocate. The ComBstr tests leave
 * freeing to the object, except for a string detached from it.
 */
#include "platform/com/bstr.h"
#include "platform/com/combstr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Bstr, NullAndEmptyAreDistinctButBothHaveLengthZero) {
    BSTR null = SysAllocString(nullptr);
    BSTR empty = SysAllocString(u"");
    EXPECT_EQ(null, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], u'\0');
    EXPECT_EQ(SysStringLen(null), 0u);
    EXPECT_EQ(SysStringLen(empty), 0u);
    EXPECT_EQ(SysStringByteLen(null), 0u);
    EXPECT_EQ(SysStringByteLen(empty), 0u);
    SysFreeString(empty);
    SysFreeString(null);
}

TEST(Bstr, LengthPrefixHoldsTheByteLength) {
    BSTR text = SysAllocString(u"訳文");
    DWORD prefix;
    // Reads the 4 bytes before the text; two UTF-16 characters make a length of 4, with the
    // terminator not counted.
    std::memcpy(&prefix, reinterpret_cast<char*>(text) - 4, 4);
    EXPECT_EQ(prefix, 4u);
    EXPECT_EQ(SysStringLen(text), 2u);
    EXPECT_EQ(text[2], u'\0');
    SysFreeString(text);
}

TEST(Bstr, EmbeddedNulsAreKept) {
    // A copy that stopped at the first NUL would keep 1 of these 6 characters.
    const char16_t source[] = {u'a', 0, u'b', 0, 0, u'c'};
    BSTR text = SysAllocStringLen(source, 6);
    EXPECT_EQ(SysStringLen(text), 6u);
    EXPECT_EQ(std::u16string(text, 6), std::u16string(source, 6));
    EXPECT_EQ(text[6], u'\0');
    BSTR copy = CopyBstr(text);
    EXPECT_EQ(std::u16string(copy, SysStringLen(copy)), std::u16string(source, 6));
    SysFreeString(copy);
    SysFreeString(text);
}

TEST(Bstr, ByteLengthMayBeOdd) {
    BSTR bytes = SysAllocStringByteLen("abc", 3);
    EXPECT_EQ(SysStringByteLen(bytes), 3u);
    EXPECT_EQ(SysStringLen(bytes), 1u);
    // Compares the 3 data bytes and the first 2 of the terminator's zeros.
    EXPECT_EQ(std::memcmp(bytes, "abc\0\0", 5), 0) << "NUL-terminated after the odd byte";
    BSTR copy = CopyBstr(bytes);
    EXPECT_EQ(SysStringByteLen(copy), 3u);
    SysFreeString(copy);
    SysFreeString(bytes);
}

TEST(Bstr, AllocatingWithoutTextGivesZeroedCharacters) {
    BSTR text = SysAllocStringLen(nullptr, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    // Four characters are compared: the three zeroed ones and the NUL that ends them.
    EXPECT_EQ(std::u16string(text, 4), std::u16string(4, u'\0'));
    SysFreeString(text);
}

TEST(Bstr, ImpossibleLengthGivesNull) {
    // The first length is too large once doubled into bytes; the second is 7 bytes over the limit
    // as it stands.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFFFu), nullptr);
}

TEST(Bstr, ReAllocMayCopyFromTheOldText) {
    BSTR text = SysAllocString(u"translation");
    // The source lies inside the string being replaced: from index 5, "translation" has the 6
    // characters "lation". Freeing the old block before copying would read freed memory.
    ASSERT_TRUE(SysReAllocStringLen(&text, text + 5, 6));
    EXPECT_EQ(std::u16string(text), u"lation");
    ASSERT_TRUE(SysReAllocString(&text, text + 1));
    EXPECT_EQ(std::u16string(text), u"ation");
    ASSERT_TRUE(SysReAllocString(&text, nullptr));
    EXPECT_EQ(SysStringLen(text), 0u);
    SysFreeString(text);
}

TEST(ComBstr, ConvertsToAndFromU16String) {
    ComBstr text(std::u16string(u"Chinese to Japanese"));
    EXPECT_EQ(text.str(), u"Chinese to Japanese");
    EXPECT_EQ(text.length(), 19u);
    // A default view has a null data pointer, yet it must give an allocated empty string, unlike
    // the null LPCOLESTR below.
    ComBstr empty(std::u16string_view{});
    EXPECT_FALSE(empty.isNull()) << "text, even empty, is never a null BSTR";
    EXPECT_EQ(ComBstr().str(), u"");
    EXPECT_TRUE(ComBstr(static_cast<LPCOLESTR>(nullptr)).isNull());
    EXPECT_EQ(ComBstr(), empty) << "equality compares the text";
}

TEST(ComBstr, CopiesAreDeepAndMovesTransfer) {
    ComBstr a(std::u16string_view(u"a\0b", 3));
    ComBstr b = a;
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(b.view(), std::u16string_view(u"a\0b", 3));
    BSTR held = a.get();
    ComBstr c = std::move(a);
    EXPECT_EQ(c.get(), held);
    // The source must give its pointer up, or both objects would free the same block.
    EXPECT_TRUE(a.isNull());
    b = c;
    EXPECT_NE(b.get(), c.get());
    // Going through a reference makes the next line a self-assignment, which must not free the
    // text before copying it.
    ComBstr& same = b;
    b = same;
    EXPECT_EQ(b.view(), std::u16string_view(u"a\0b", 3));
}

TEST(ComBstr, HandsBstrsInAndOut) {
    ComBstr text;
    *text.put() = SysAllocString(u"out parameter");
    EXPECT_EQ(text.str(), u"out parameter");
    BSTR copy = text.copy();
    EXPECT_NE(copy, text.get());
    BSTR detached = text.detach();
    EXPECT_TRUE(text.isNull());
    text.attach(copy);
    EXPECT_EQ(text.str(), u"out parameter");
    // Once detached, the first string belongs to the test, while the attached copy belongs to
    // `text`.
    SysFreeString(detached);
    *text.put() = nullptr;
    EXPECT_TRUE(text.isNull());
}

} // namespace
