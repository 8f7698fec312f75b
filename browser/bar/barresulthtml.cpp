/*
 * Builds the result table as strings: TableStart, one SentenceRow per sentence, then TableEnd.
 * SentenceRow picks the cells by view type, and each cell takes its text from CellText, which sets
 * label tags into the escaped text by position. Rows neither check nor change the open flag, so
 * the caller has to keep the order of calls. A label's id is the word's index in sentence.words,
 * which lets a caller find the word again.
 */
#include "browser/bar/barresulthtml.h"

#include "framework/htmlescape.h"

#include <algorithm>
#include <set>

namespace {

std::u16string number(long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string label(long word) {
    return u"<label id='" + number(word) + u"'>";
}

// Starts with the quote that closes the class attribute its callers leave open, and ends the td
// tag. The style stands in single quotes; the double quotes around the font name are escaped
// together with the name.
std::u16string cellStyle(const std::u16string& face, long size) {
    return u"' STYLE='font-family:" + EscapeHTML(u"\"" + face + u"\"") + u";font-size:" +
           number(size) + u".0pt;'>";
}

struct Span {
    size_t start;
    size_t end;
    long word;
};

// The words labelled in both cells: their first source and target ranges
// exist and are not empty.
std::vector<Span> labelledSpans(const TranslatedSentence& sentence, bool sourceSide) {
    const std::u16string& text = sourceSide ? sentence.source : sentence.translation;
    std::vector<Span> spans;
    for (size_t i = 0; i < sentence.words.size(); ++i) {
        const WordAlignmentRecord& word = sentence.words[i];
        if (word.srcRanges.empty() || word.trgRanges.empty() || !word.srcRanges[0].Length ||
            !word.trgRanges[0].Length)
            continue;
        const WordRange& range = sourceSide ? word.srcRanges[0] : word.trgRanges[0];
        // A word starting past the text gets no label on this side, and one running over the end
        // is cut: in 3 characters, start 1 and length 9 become 1 to 3. Skipped words still count
        // in i, so the ids stay indexes into sentence.words.
        if (range.Start >= text.size())
            continue;
        spans.push_back({range.Start,
                         std::min<size_t>(size_t(range.Start) + range.Length, text.size()),
                         long(i)});
    }
    return spans;
}

} // namespace

std::u16string BarResultHTML::TableStart(long viewType) {
    if (tableOpen_)
        return {};
    tableOpen_ = true;
    switch (viewType) {
    case eInterlinear:
        return u"<table cols=1>";
    case eSideBySide:
        return u"<table cols=3>";
    case eSourceOnly:
    case eTargetOnly:
        return u"<table cols=2>";
    // An unknown view type gets three columns, because SentenceRow then writes both cells in one
    // row.
    default:
        return u"<table cols=3>";
    }
}

std::u16string BarResultHTML::TableEnd() {
    if (!tableOpen_)
        return {};
    tableOpen_ = false;
    return u"</table>";
}

std::u16string BarResultHTML::CellText(const TranslatedSentence& sentence, bool sourceSide) {
    const std::u16string& text = sourceSide ? sentence.source : sentence.translation;
    const std::vector<Span> spans = labelledSpans(sentence, sourceSide);
    // The places where a label opens or closes, in order.
    std::set<size_t> stops{text.size()};
    // Between two neighbouring stops the set of open labels cannot change. The text's end is a
    // stop of its own, or the characters after the last word would be lost.
    for (const Span& span : spans) {
        stops.insert(span.start);
        stops.insert(span.end);
    }
    std::u16string cell;
    std::vector<long> open; // innermost last
    size_t at = 0;
    for (size_t stop : stops) {
        // Escaping after cutting lets the spans count characters of the raw text.
        cell += EscapeHTML(text.substr(at, stop - at));
        at = stop;
        // Labels ending here close innermost first; the labels inside them
        // that go on are closed with them and opened again.
        std::set<long> ending;
        for (const Span& span : spans)
            if (span.end == stop)
                ending.insert(span.word);
        std::vector<long> reopen;
        // With word 0 at 0 to 4 and word 1 at 2 to 6, stop 4 finds word 1 innermost: it is closed
        // and noted in reopen, then word 0 is closed for good, and word 1 opens again before the
        // text goes on.
        while (!ending.empty() && !open.empty()) {
            const long word = open.back();
            open.pop_back();
            cell += u"</label>";
            // Inserting at the front puts the outer labels first, so they reopen in their former
            // nesting.
            if (!ending.erase(word))
                reopen.insert(reopen.begin(), word);
        }
        for (long word : reopen) {
            cell += label(word);
            open.push_back(word);
        }
        // Labels starting here, the higher index outermost.
        std::vector<long> starting;
        for (const Span& span : spans)
            if (span.start == stop && span.end > stop)
                starting.push_back(span.word);
        // Sorting through reverse iterators gives descending order: words 0, 2 and 3 at one place
        // open as 3, 2, 0.
        std::sort(starting.rbegin(), starting.rend());
        for (long word : starting) {
            cell += label(word);
            open.push_back(word);
        }
    }
    for (size_t i = 0; i < open.size(); ++i)
        cell += u"</label>";
    return cell;
}

std::u16string BarResultHTML::sourceCell(const TranslatedSentence& sentence, long number_,
                                         long viewType) const {
    // The sentence number counts from 0, the tab index from 1.
    return u"<td id='E' class='" + std::u16string(viewType == eSideBySide ? u"SsSrc" : u"IlSrc") +
           cellStyle(fonts_.sourceFace, fonts_.sourceSize) + u"<div id='SRC" + number(number_) +
           u"' contentEditable=true tabindex='" + number(number_ + 1) + u"'>" +
           CellText(sentence, true) + u"</div></td>";
}

std::u16string BarResultHTML::TargetCell(const TranslatedSentence& sentence, long,
                                         long viewType) const {
    return u"<td id='J' class='" + std::u16string(viewType == eSideBySide ? u"SsTrg" : u"IlTrg") +
           cellStyle(fonts_.targetFace, fonts_.targetSize) + u"<div>" + CellText(sentence, false) +
           u"</div></td>";
}

std::u16string BarResultHTML::SentenceRow(const TranslatedSentence& sentence, long number_,
                                          long viewType) const {
    const std::u16string row = u"<tr id='S" + number(number_) + u"'>";
    std::u16string html = u"<tbody id='G'>" + row + u"<th rowspan='" +
                          (viewType == eInterlinear ? u"2" : u"1") + u"'><div>" +
                          number(number_ + 1) + u"</div></th>";
    if (viewType != eTargetOnly)
        html += sourceCell(sentence, number_, viewType);
    // The target goes into a second row with the same id, and the heading's rowspan of 2 covers
    // both rows.
    if (viewType == eInterlinear)
        html += u"</tr>" + row;
    if (viewType != eSourceOnly)
        html += TargetCell(sentence, number_, viewType);
    return html + u"</tr></tbody>";
}
