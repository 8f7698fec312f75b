#pragma once
// The engine picker's languages and the hundred pairs made of them: pair
// index = 10 x source + target, each pair's picture the icon 501 + index.

#include <array>
#include <optional>
#include <string>
#include <string_view>

struct PickerLanguage {
    std::u16string_view english;  // builds pair texts
    std::u16string_view japanese; // builds menu texts
};

inline constexpr std::array<PickerLanguage, 10> kPickerLanguages{{
    {u"English", u"英語"},
    {u"Japanese", u"日本語"},
    {u"Chinese", u"中国語"},
    {u"French", u"フランス語"},
    {u"German", u"ドイツ語"},
    {u"Italian", u"イタリア語"},
    {u"Korean", u"韓国語"},
    {u"Portuguese", u"ポルトガル語"},
    {u"Russian", u"ロシア語"},
    {u"Spanish", u"スペイン語"},
}};

inline constexpr int kPairCount = 100;
inline constexpr int kFirstPairIcon = 501;

// "English to Japanese" for (0, 1).
std::u16string PairText(size_t source, size_t target);
// The index of an exact pair text; none for any other text.
std::optional<int> PairIndex(std::u16string_view pair);
