/*
 * Checks how engine errors, HRESULTs and dictionary field names are turned into words, in English
 * and Japanese. Arg builds the VARIANT arguments and owns what they hold, so a test can pass its v
 * straight to the functions. The message tests run from one table: each row picks a UI language,
 * an error code and a first argument, and gives the expected text as UTF-8, which is converted to
 * the ANSI code page before it is compared.
 */
#include "framework/engineerrortext.h"

#include "framework/apptesting.h"
#include "framework/hresultname.h"
#include "framework/localizedtext.h"
#include "platform/com/comptr.h"
#include "platform/engine/standin/errorinfoobject.h"

#include <gtest/gtest.h>

namespace {

// A VARIANT that frees what it holds.
struct Arg {
    // VT_EMPTY from the start, so the destructor can clear an Arg that was never given a value. A
    // plain Arg() also serves as the missing argument.
    Arg() { VariantInit(&v); }
    ~Arg() { VariantClear(&v); }
    static Arg Long(LONG value) {
        Arg a;
        a.v.vt = VT_I4;
        a.v.lVal = value;
        return a;
    }
    static Arg Text(const char16_t* text) {
        Arg a;
        a.v.vt = VT_BSTR;
        // VariantClear frees a VT_BSTR with SysFreeString, so the text has to be a BSTR of its own
        // and not a pointer to the literal.
        a.v.bstrVal = SysAllocString(text);
        return a;
    }
    // The stand-in engine's detail of a field error.
    static Arg Field(LONG field, const char16_t* inflection, const char16_t* value,
                     VARTYPE as = VT_DISPATCH) {
        Arg a;
        ComPtr<ITranslationErrorInfo> info(new ErrorInfoObject(field, inflection, value));
        a.v.vt = as;
        // Both branches leave the VARIANT with one reference to release. detach hands over the one
        // that info holds; QueryInterface adds a new one, and info drops its own on return.
        if (as == VT_DISPATCH)
            a.v.pdispVal = info.detach();
        else
            info->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a.v.punkVal));
        return a;
    }
    // VariantMove clears its destination first, so v must be initialised before it. The source is
    // left VT_EMPTY and its destructor frees nothing. Declaring this constructor also removes the
    // copy constructor, which would let two Args free the same BSTR or object.
    Arg(Arg&& other) noexcept {
        VariantInit(&v);
        VariantMove(&v, &other.v);
    }
    VARIANT v;
};

TEST(HResultName, NamesAndHexadecimal) {
    EXPECT_EQ(HResultName(E_FAIL), "E_FAIL");
    EXPECT_EQ(HResultName(RPC_E_SERVERFAULT), "RPC_E_SERVERFAULT - The server threw an exception");
    EXPECT_EQ(HResultName(MakeHResult(0x8007000E)), "E_OUTOFMEMORY");
    // A code without a name comes out as plain hexadecimal, and so does success, without leading
    // zeros.
    EXPECT_EQ(HResultName(MakeHResult(0x80070002)), "0x80070002");
    EXPECT_EQ(HResultName(S_OK), "0x0");
}

TEST(VariantToText, NumbersTextsAndTheRest) {
    // The number is printed as unsigned 32 bits, so -1 gives eight f digits. The temporary Arg
    // lives until the end of the full expression, so its VARIANT is still valid while it is read.
    EXPECT_EQ(VariantToText(Arg::Long(-1).v), "0xffffffff");
    Arg error;
    error.v.vt = VT_ERROR;
    error.v.scode = E_FAIL;
    EXPECT_EQ(VariantToText(error.v), "0x80004005");
    EXPECT_EQ(VariantToText(Arg::Text(u"辞書").v), AnsiFromUtf8("辞書"));
    Arg real;
    real.v.vt = VT_R8;
    real.v.dblVal = 1.5;
    EXPECT_EQ(VariantToText(real.v), "1.5");
    EXPECT_EQ(VariantToText(Arg().v), "");
    EXPECT_EQ(VariantToText(Arg::Field(1, u"", u"x").v), "") << "an object has no text";
}

struct EngineErrorCase {
    const char* name;
    LONG language;
    LONG code;
    // A function and not a value: Arg can only be moved, while googletest copies its parameters.
    // Each run makes and frees its own argument.
    std::function<Arg()> a1;
    const char16_t* summary;
    const char* expected; // UTF-8
};

class FormatEngineErrorTest : public testing::TestWithParam<EngineErrorCase> {};

TEST_P(FormatEngineErrorTest, MessageInTheUILanguage) {
    const EngineErrorCase& c = GetParam();
    UILanguageScope language(c.language);
    Arg a1 = c.a1();
    Arg a2 = Arg::Text(u"second");
    Arg empty;
    // The second argument is "second" in every case, which shows where it is used: the unknown
    // code 8 lists its arguments as "#8,0x1,second,,", while the messages with their own wording
    // leave it out.
    EXPECT_EQ(FormatEngineError(c.code, a1.v, a2.v, empty.v, empty.v, c.summary),
              AnsiFromUtf8(c.expected));
}

// Code 13 names the HRESULT when the argument is a number and shows it as it stands when it is
// text. The field errors join the message, field name, inflection and value without separators:
// field 8 with "going" and "go" gives "Inflections", "Inflection = 'going'. " and "go". An
// argument that is no object leaves that part empty, as field_missing shows. Code 129 instead puts
// the field name and the value at two places in the sentence.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatEngineErrorTest,
    testing::Values(
        EngineErrorCase{"hresult_by_name", 0, 13, [] { return Arg::Long(E_ACCESSDENIED); }, nullptr,
                        "Unknown error message (HRESULT = E_ACCESSDENIED)."},
        EngineErrorCase{"hresult_as_text", 1, 13, [] { return Arg::Text(u"odd"); }, nullptr,
                        "原因不明のエラーです (HRESULT = odd)."},
        EngineErrorCase{"unknown_code", 0, 8, [] { return Arg::Long(1); }, u"summary",
                        "Unknown error message (#8,0x1,second,,)- [summary]"},
        EngineErrorCase{"unknown_code_no_summary", 1, 35, [] { return Arg(); }, nullptr,
                        "原因不明のエラーです (#35,,second,,)- []"},
        EngineErrorCase{"dictionary_ja", 1, 1, [] { return Arg::Text(u"main.dic"); }, nullptr,
                        "辞書 'main.dic' が見つかりません。"},
        EngineErrorCase{"no_argument", 0, 7, [] { return Arg::Text(u"ignored"); }, nullptr,
                        "Translation canceled (by user)."},
        EngineErrorCase{"no_argument_ja", 1, 36, [] { return Arg::Text(u"ignored"); }, nullptr,
                        "翻訳エンジンの内部エラーです。ユーザ権限がない可能性があります。"},
        EngineErrorCase{"field", 0, 105, [] { return Arg::Field(10, u"", u"b@@k"); }, nullptr,
                        "Invalid characters in field. Translationb@@k"},
        EngineErrorCase{"field_with_inflection", 0, 110,
                        [] { return Arg::Field(8, u"going", u"go", VT_UNKNOWN); }, nullptr,
                        "String too long. InflectionsInflection = 'going'. go"},
        EngineErrorCase{"field_ja", 1, 126, [] { return Arg::Field(13, u"", u"ｂｏｏｋ"); },
                        nullptr, "原語ｂｏｏｋには半角文字は使用できません。"},
        EngineErrorCase{"field_missing", 0, 128, [] { return Arg::Text(u"no object"); }, nullptr,
                        "Missing required field. "},
        EngineErrorCase{"two_parts", 0, 129, [] { return Arg::Field(8, u"", u"ying"); }, nullptr,
                        "The end of Inflections must be 'ying'"},
        EngineErrorCase{"two_parts_ja", 1, 129, [] { return Arg::Field(10, u"", u"る"); }, nullptr,
                        "訳語の語尾が 'る' になっていません。"}),
    [](const testing::TestParamInfo<EngineErrorCase>& info) {
        // Becomes part of the test's name, so it must be unique in the table and hold only
        // letters, digits and underscores.
        return std::string(info.param.name);
    });

// Tests both ends of the range, 1 and 13, and the ids just outside it, 0 and 14.
TEST(EngineErrorFieldName, KnownIdsOnly) {
    UILanguageScope english(kUILanguageEnglish);
    EXPECT_EQ(EngineErrorFieldName(1), "Gross POS. ");
    EXPECT_EQ(EngineErrorFieldName(13), "Source");
    EXPECT_EQ(EngineErrorFieldName(0), "");
    EXPECT_EQ(EngineErrorFieldName(14), "");
    SetUILanguage(kUILanguageJapanese);
    EXPECT_EQ(EngineErrorFieldName(9), AnsiFromUtf8("意味素性"));
}

} // namespace
