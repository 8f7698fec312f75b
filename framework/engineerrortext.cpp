/*
 * Turns a translation engine error code and its variant arguments into a message in the UI
 * language. FormatEngineErrorW looks the code up in kRows, argumentsOf draws from a1 what that
 * row's text needs, and FillFormat puts it in place. For errors about a dictionary entry, a1
 * carries an object that readErrorField asks for a field id, an inflection and a value. A code
 * without a row gets a general message that shows the code, all four arguments and the summary.
 * The narrow functions convert the results of the wide ones.
 */
#include "framework/engineerrortext.h"

#include "framework/hresultname.h"
#include "framework/localizedtext.h"
#include "framework/textconversions.h"
#include "framework/uilanguage.h"
#include "platform/com/comptr.h"
#include "platform/engine/translationerrorinfo.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// How a row takes its argument from a1.
enum class Argument { None, Text, HResult, Field, FieldAndValue };

// The argument kind decides what is taken from a1, independently of the %s marks in the texts,
// which can differ by language: row 36 has one in English and none in Japanese.
struct EngineErrorRow {
    LONG code;
    Argument argument;
    std::string_view english;
    std::string_view japanese;
};

// Searched from the top by code, so a code should have one row. The numbers have gaps, and a code
// in a gap, such as 8 or 24, gets the general message. 9999 is an ordinary row that answers to
// that number alone, not a fallback for the others.
constexpr EngineErrorRow kRows[] = {
    {1, Argument::Text, "Cannot find the dictionary '%s'", "辞書 '%s' が見つかりません。"},
    {2, Argument::Text, "Cannot open the dictionary '%s'", "辞書 '%s' を開くことができません。"},
    {3, Argument::Text, "Cannot open the dictionary '%s' for write",
     "辞書 '%s' を書き込み用に開くことができません。"},
    {4, Argument::Text, "The dictionary '%s' is too old a format (not supported).",
     "辞書 '%s' の形式が古すぎます (サポートされていません)。"},
    {5, Argument::Text, "The dictionary '%s' is too new a format (not supported).",
     "辞書 '%s' の形式が新しすぎます (サポートされていません)。"},
    {6, Argument::Text, "The dictionary '%s' is in an unrecognized format (wrong type?).",
     "辞書 '%s' の形式を認識できません (種類が違う可能性があります)。"},
    {7, Argument::None, "Translation canceled (by user).",
     "翻訳は (ユーザによって) キャンセルされました。"},
    {9, Argument::Text,
     "Unable to get a read lock on dictionary '%s'. Perhaps it is being updated?",
     "辞書 '%s' の読み込みロックを取得できません。更新中の可能性があります。"},
    {10, Argument::Text,
     "Unable to get a write lock on dictionary '%s'. Perhaps it is being updated?",
     "辞書 '%s' の書き込みロックを取得できません。更新中の可能性があります。"},
    {11, Argument::None, "No System Dictionary specified.", "システム辞書が指定されていません。"},
    {12, Argument::None, "More than one System Dictionary specified.",
     "システム辞書が複数指定されています。"},
    {13, Argument::HResult, "Unknown error message (HRESULT = %s).",
     "原因不明のエラーです (HRESULT = %s)."},
    {14, Argument::None,
     "Translation Memory Archives not supported by this version. Contact Vr about enabling this "
     "capability.",
     "本製品では事例ファイルは利用できません。"},
    {15, Argument::None, "Out of memory (or some similar non-specific error).",
     "メモリが不足しています (または同様の原因不明のエラーです)。"},
    {16, Argument::None,
     "The defined Learning directory doesn't exist, or isn't accessible. Learning will be "
     "disabled.",
     "指定された学習ディレクトリが存在しないか、アクセスできません。学習機能は無効になります。"},
    {17, Argument::None, "The defined Learning directory doesn't exist, or isn't accessible.",
     "指定された学習ディレクトリが存在しないか、アクセスできません。"},
    {18, Argument::None,
     "More than one Technical Dictionary for a particular field specified (duplicate ID).",
     "同じ分野の専門辞書が複数指定されています (ID が重複しています)。"},
    {19, Argument::None, "HTML feature not supported with alternate translation.",
     "HTML 機能は訳語候補の表示では使用できません。"},
    {20, Argument::None, "SGML feature not supported with alternate translation.",
     "SGML 機能は訳語候補の表示では使用できません。"},
    {21, Argument::None, "Cannot find a required system dictionary.",
     "必要なシステム辞書が見つかりません。"},
    {22, Argument::None, "Cannot find a required DLL.", "必要な DLL が見つかりません。"},
    {23, Argument::Text, "Internal Translation Engine error - [%s].",
     "翻訳エンジンの内部エラーです - [%s]."},
    {26, Argument::Text, "The Learning Directory '%s' must be a full path name.",
     "学習ディレクトリ '%s' はフルパスで指定してください。"},
    {27, Argument::Text, "Cannot find the markup scheme file '%s'",
     "マークアップスキームファイル '%s' が見つかりません。"},
    {28, Argument::Text, "Ignoring unrecognized input in markup scheme file: '%s'",
     "マークアップスキームファイル中の認識できない入力を無視しました: '%s'"},
    {29, Argument::Text, "Could not read all of markup scheme file '%s'",
     "マークアップスキームファイル '%s' をすべて読み込むことができませんでした。"},
    {30, Argument::Text, "Ignoring unrecognized attribute in markup scheme file: '%s'",
     "マークアップスキームファイル中の認識できない属性を無視しました: '%s'"},
    {31, Argument::Text,
     "Ignoring EMPTY attribute because '%s' is also marked as atomic (TREATASEMPTY).",
     "'%s' は atomic (TREATASEMPTY) とも指定されているため、EMPTY 属性を無視しました。"},
    {32, Argument::None, "Preference has been modified to use a newer dictionary.",
     "新しい辞書を使用するように翻訳設定が変更されました。"},
    {33, Argument::Text, "Missing required code page: '%s'",
     "必要なコードページがありません: '%s'"},
    {34, Argument::None, "More than one User Dictionary specified.",
     "ユーザ辞書が複数指定されています。"},
    {36, Argument::Text, "Internal Translation Engine error - [%s].",
     "翻訳エンジンの内部エラーです。ユーザ権限がない可能性があります。"},
    {101, Argument::Field, "This adjective type requires a preposition",
     "この形容詞文型には前置詞が必要です"},
    {102, Argument::Field, "Particle or preposition does not match that of base form",
     "助詞または前置詞が基本形のものと一致しません"},
    {103, Argument::Field, "Particle and/or preposition required for this type of verb.",
     "この種類の動詞には助詞または前置詞が必要です。"},
    {104, Argument::Field, "More semantic atoms than translation engine can use.",
     "意味素性が翻訳エンジンで使用できる数より多く指定されています。"},
    {105, Argument::Field, "Invalid characters in field. %s",
     "フィールド中に不正な文字列が見つかりました。 %s"},
    {106, Argument::Field, "Word too long in source inflection.",
     "原語の活用形の単語が長すぎます。"},
    {107, Argument::Field, "Too many words in source inflection.",
     "原語の活用形の単語数が多すぎます。"},
    {108, Argument::Field, "At least one source inflection field must be non-empty.",
     "原語の活用形のフィールドを少なくとも 1 つ入力してください。"},
    {109, Argument::Field, "Translation field cannot be empty.", "訳語を入力してください。"},
    {110, Argument::Field, "String too long. %s", "文字列が長すぎます。 %s"},
    {111, Argument::Field, "Bad ending for translation and POS.",
     "訳語の語尾が品詞に合っていません。"},
    {112, Argument::Field, "Value for field out of range. %s", "フィールドの値が範囲外です。 %s"},
    {113, Argument::Field, "This part of speech requires a postposition.",
     "この品詞には後置詞が必要です。"},
    {114, Argument::Field, "Postposition invalid.", "後置詞が不正です。"},
    {115, Argument::Field, "Postposition unexpected for this POS.",
     "この品詞には後置詞を指定できません。"},
    {116, Argument::Field, "Verb subtype invalid for non-verb.",
     "動詞以外には動詞文型を指定できません。"},
    {117, Argument::Field, "Preposition subtype invalid for non-preposition.",
     "前置詞以外には前置詞タイプを指定できません。"},
    {118, Argument::Field, "Adjective subtype invalid for non-adjective.",
     "形容詞以外には形容詞文型を指定できません。"},
    {119, Argument::Field, "Inflection not valid for this part of speech. %s",
     "この品詞には使用できない活用形です。 %s"},
    {120, Argument::Field, "Semantics not expected in this slot for this part of speech. %s",
     "この品詞のこの位置には意味素性を指定できません。 %s"},
    {121, Argument::Field, "One or more semantic strings in this slot is invalid. %s",
     "この位置の意味素性に不正なものがあります。 %s"},
    {122, Argument::Field,
     "There should not be an inflected translation for this part of speech. %s",
     "この品詞には活用した形の訳語を指定できません。 %s"},
    {123, Argument::Field, "The inflected translation is invalid.", "活用した形の訳語が不正です。"},
    {124, Argument::Field, "Invalid verb subtype.", "動詞文型が不正です。"},
    {125, Argument::None, "Gender must be specified for this POS.",
     "この品詞には性を指定してください。"},
    {126, Argument::Field, "Single byte characters cannot be used in %s",
     "%sには半角文字は使用できません。"},
    {127, Argument::Field, "Double byte characters cannot be used in %s",
     "%sには全角文字は使用できません。"},
    {128, Argument::Field, "Missing required field. %s",
     "必要なフィールドが入力されていません。 %s"},
    {129, Argument::FieldAndValue, "The end of %s must be '%s'",
     "%sの語尾が '%s' になっていません。"},
    {151, Argument::Field,
     "This part of speech requires a postposition that was not specified. A valid postposition "
     "has been set.",
     "この品詞には後置詞が必要ですが、指定されていませんでした。有効な後置詞を設定しました。"},
    {152, Argument::None, "Entry already exists within the dictionary.",
     "辞書にはすでに同じエントリがあります。"},
    {153, Argument::None, "Unknown error while attempting to save entry.",
     "エントリの保存中に原因不明のエラーが起きました。"},
    {154, Argument::None, "This part of speech is not allowed in user dictionaries.",
     "この品詞はユーザ辞書では使用できません。"},
    {9999, Argument::None, "Unknown translation engine error.",
     "不明な翻訳エンジンエラーが発生しました。"},
};

struct FieldName {
    std::string_view english;
    std::string_view japanese;
};

// The position is the key: field id 1 is the first row and 13 the last, so inserting or reordering
// rows would rename fields. Some English names end in a full stop and a space because fieldText
// appends the inflection and the value directly after them.
constexpr FieldName kFieldNames[] = {
    {"Gross POS. ", "品詞"},
    {"Verb subtype. ", "動詞文型"},
    {"Preposition subtype. ", "前置詞タイプ"},
    {"Adjective subtype. ", "形容詞文型"},
    {"Always-use. ", "優先使用"},
    {"Learning counts. ", "学習用カウント"},
    {"Flags", "フラグ"},
    {"Inflections", "活用形"},
    {"Semantics", "意味素性"},
    {"Translation", "訳語"},
    {"Inflected Translation", "活用した形の訳語"},
    {"Postposition", "前置詞"},
    {"Source", "原語"},
};

// An inflection must be shorter than this to be shown: 255 characters still appear, while 256 are
// left out altogether rather than cut.
constexpr size_t kMaxInflection = 256;

// An id of 0 is outside the range of field names, so a field that has not been filled in gets an
// empty name.
struct ErrorField {
    LONG id = 0;
    std::u16string inflection;
    std::u16string value;
};

// A BSTR out parameter as text; the text is freed.
std::u16string takeText(BSTR text) {
    // The length comes from the BSTR itself rather than from a terminator, so embedded null
    // characters survive. A null BSTR has length 0 and gives an empty string.
    std::u16string owned(text ? text : u"", SysStringLen(text));
    SysFreeString(text);
    return owned;
}

// The field that the error-information object in `a1` describes.
bool readErrorField(const VARIANT& a1, ErrorField& field) {
    // The object may arrive as IDispatch or as a plain IUnknown, which is first asked for
    // IDispatch. Any other variant type leaves this pointer empty.
    ComPtr<IDispatch> dispatch;
    if (a1.vt == VT_DISPATCH)
        dispatch = ComPtr<IDispatch>(a1.pdispVal);
    else if (a1.vt == VT_UNKNOWN && a1.punkVal)
        ComPtr<IUnknown>(a1.punkVal).queryInterface(dispatch);
    ComPtr<ITranslationErrorInfo> info = dispatch.query<ITranslationErrorInfo>();
    // Both start as null because the chain of calls below can stop before either is set, and
    // SysFreeString accepts null.
    BSTR inflection = nullptr;
    BSTR value = nullptr;
    // The calls run left to right and stop at the first failure. By then field.id may already be
    // written, so the contents of field count only when the result is true.
    if (!info || FAILED(info->GetFieldID(&field.id)) ||
        FAILED(info->GetInflectionText(&inflection)) || FAILED(info->GetValueText(&value))) {
        // The inflection may have been fetched before the value failed, and it belongs to this
        // function until it is freed.
        SysFreeString(inflection);
        return false;
    }
    // From here takeText owns the two strings and frees each one, so they must not be used or
    // freed again.
    field.inflection = takeText(inflection);
    field.value = takeText(value);
    return true;
}

// Joins name, inflection and value with no separators of its own. In English, id 2 with inflection
// 'ran' and value 'x' gives "Verb subtype. Inflection = 'ran'. x". If a1 carries no usable error
// object the result is empty, and the message appears without field details.
std::u16string fieldText(const VARIANT& a1) {
    ErrorField field;
    if (!readErrorField(a1, field))
        return {};
    std::u16string text = EngineErrorFieldNameW(field.id);
    if (!field.inflection.empty() && field.inflection.size() < kMaxInflection)
        text +=
            FillFormat(ByUILanguageW("Inflection = '%s'. ", "活用形 = '%s'. "), {field.inflection});
    return text + field.value;
}

// Returns the texts for the row's %s marks in the order they stand. a1 is read according to the
// row's kind, not its own type, so a new kind needs a case here.
std::vector<std::u16string> argumentsOf(const EngineErrorRow& row, const VARIANT& a1) {
    switch (row.argument) {
    case Argument::None:
        return {};
    case Argument::Text:
        return {VariantToTextW(a1)};
    case Argument::HResult:
        // Both types hold a 32-bit code that HResultName can look up; VT_ERROR keeps it in scode
        // and VT_I4 in lVal. Anything else is shown as ordinary text.
        if (a1.vt == VT_ERROR || a1.vt == VT_I4)
            return {MultiByteToWide(HResultName(a1.vt == VT_ERROR ? a1.scode : a1.lVal))};
        return {VariantToTextW(a1)};
    case Argument::Field:
        return {fieldText(a1)};
    case Argument::FieldAndValue: {
        ErrorField field;
        // Two empty strings rather than none, because the text of this kind of row has two marks
        // to fill.
        if (!readErrorField(a1, field))
            return {u"", u""};
        return {EngineErrorFieldNameW(field.id), field.value};
    }
    }
    return {};
}

} // namespace

// Error codes and 32-bit integers come out in hexadecimal, other types through the system's
// conversion to a string. A value that cannot be converted gives an empty string, so callers get
// no sign of failure.
std::u16string VariantToTextW(const VARIANT& value) {
    if (value.vt == VT_ERROR || value.vt == VT_I4) {
        char text[16];
        // scode and lVal share the same storage in a VARIANT, so lVal serves both types. The cast
        // prints negative codes as eight digits: -1 gives 0xffffffff and 10 gives 0xa. The longest
        // result takes 11 bytes with its terminator, which fits the buffer.
        std::snprintf(text, sizeof text, "0x%x", unsigned(value.lVal));
        return MultiByteToWide(text);
    }
    VARIANT copy;
    // VariantCopy clears its destination before writing to it, so the copy must be a valid empty
    // variant first.
    VariantInit(&copy);
    HRESULT hr = VariantCopy(&copy, &value);
    if (FAILED(hr)) {
        copy.vt = VT_ERROR;
        copy.scode = hr;
    }
    std::u16string text;
    // The conversion happens in place, which is why it works on a copy: the caller's variant is
    // const and keeps its type.
    if (SUCCEEDED(VariantChangeType(&copy, &copy, 0, VT_BSTR)) && copy.vt == VT_BSTR)
        text = std::u16string(copy.bstrVal ? copy.bstrVal : u"", SysStringLen(copy.bstrVal));
    // Releases the string or object held by the copy, and so has to wait until the characters are
    // in text.
    VariantClear(&copy);
    return text;
}

std::string VariantToText(const VARIANT& value) {
    return WideToMultiByte(VariantToTextW(value));
}

std::u16string EngineErrorFieldNameW(LONG fieldId) {
    // Ids count from 1, so 0, negative ids and 14 or more give an empty name. The cast to LONG
    // keeps the comparison signed.
    if (fieldId < 1 || fieldId > LONG(std::size(kFieldNames)))
        return {};
    const FieldName& name = kFieldNames[fieldId - 1];
    return ByUILanguageW(name.english, name.japanese);
}

std::string EngineErrorFieldName(LONG fieldId) {
    return WideToMultiByte(EngineErrorFieldNameW(fieldId));
}

std::u16string FormatEngineErrorW(LONG code, const VARIANT& a1, const VARIANT& a2,
                                  const VARIANT& a3, const VARIANT& a4, LPCOLESTR summary) {
    // A code with a row uses a1 alone; a2, a3, a4 and the summary appear only in the general
    // message below.
    for (const EngineErrorRow& row : kRows) {
        if (row.code == code)
            return FillFormat(ByUILanguageW(row.english, row.japanese), argumentsOf(row, a1));
    }
    std::u16string format = ByUILanguageW("Unknown error message (#%d,%s,%s,%s,%s)- [%s]",
                                          "原因不明のエラーです (#%d,%s,%s,%s,%s)- [%s]");
    // The number goes in first, in a pass of its own for the %d mark. Code 200 gives
    // "(#200,%s,%s,%s,%s)", and as digits contain no %s the next pass still finds its five marks.
    // In the other order, an argument containing "%d" could be mistaken for the mark.
    format = FillFormat(format, {MultiByteToWide(std::to_string(code))}, u"%d");
    // A null summary is allowed and leaves the brackets at the end of the message empty.
    std::u16string summaryText = summary ? std::u16string(summary) : std::u16string();
    return FillFormat(format, {VariantToTextW(a1), VariantToTextW(a2), VariantToTextW(a3),
                               VariantToTextW(a4), summaryText});
}

std::string FormatEngineError(LONG code, const VARIANT& a1, const VARIANT& a2, const VARIANT& a3,
                              const VARIANT& a4, LPCOLESTR summary) {
    return WideToMultiByte(FormatEngineErrorW(code, a1, a2, a3, a4, summary));
}
