/*
 * Checks that the text is given once, cut at its first NUL, and that later reads succeed with an
 * empty string.
 */
#include "framework/memorytranslationsource.h"

#include "platform/com/combstr.h"

#include <gtest/gtest.h>

namespace {

std::u16string read(ITranslationSource& source) {
    ComBstr text;
    EXPECT_EQ(source.ReadCharacters(text.put()), S_OK);
    return text.str();
}

} // namespace

TEST(MemoryTranslationSource, GivesTheTextOnceUpToItsFirstNul) {
    // The length 5 is passed because a string built from the bare literal would stop at the NUL.
    auto source = MakeComObject<MemoryTranslationSource>(std::u16string(u"ab\0cd", 5));
    EXPECT_EQ(read(*source), u"ab");
    EXPECT_EQ(read(*source), u"");
    EXPECT_EQ(source->ReadCharacters(nullptr), STG_E_INVALIDPOINTER);
}

TEST(MemoryTranslationSource, AnEmptyTextEndsAtOnce) {
    auto source = MakeComObject<MemoryTranslationSource>(u"");
    EXPECT_EQ(read(*source), u"");
}
