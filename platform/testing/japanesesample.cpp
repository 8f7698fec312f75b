/*
 * Holds two UTF-8 sample texts and makes long ones by repeating a unit whole, so no character is
 * cut in two.
 */
#include "platform/testing/japanesesample.h"

const char kJisSampleText[] =
    "日本語の文章を変換します。東京都千代田区で午前１０時から会議があります。\r\n"
    "「ありがとうございました」と彼女は言った。漢字・ひらがな・カタカナ、"
    "ＡＢＣと ASCII text (123) も混ざります。\r\n";

const char kWindowsSampleText[] = "①②③と㈱、№１、Ⅲ章、～、－５、ｶﾀｶﾅﾃﾞｽ。\r\n";

std::string RepeatedText(const std::string& unit, size_t bytes) {
    std::string out;
    // The last unit may overshoot: 10 bytes asked of a 3-byte unit give 12.
    out.reserve(bytes + unit.size());
    while (out.size() < bytes)
        out += unit;
    return out;
}
