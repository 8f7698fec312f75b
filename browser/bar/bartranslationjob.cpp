/*
 * Runs a translation for the bar and keeps its sentences for later redraws and word alternatives.
 * Prepare sets the source and resets the positions; the text then goes out through ReadCharacters,
 * results come back through WriteSentence, and Done shows them. read_ and consumed_ move through
 * source_ separately, one for text handed out, the other for text translated. A whole text is
 * shown from html_, while a retranslation puts its results into sentences_ and has Render draw all
 * of them again. ReplaceWithAlternative depends on the indexes left by the last GetAlternatives.
 */
#include "browser/bar/bartranslationjob.h"

#include "engine/alternatewordsptr.h"
#include "framework/htmlescape.h"
#include "framework/textconversions.h"
#include "framework/wordrecordvariants.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

#include <algorithm>

namespace {

constexpr size_t kProgressBytes = 256;

// Pads on the left with spaces, so 12 at width 8 gets six of them; a longer number is not cut.
std::u16string numberOfWidth(long value, size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), ' ');
    return std::u16string(digits.begin(), digits.end());
}

// With a length of 5, start 3 and length 2 fit, while start 4 and length 2 do not. A start equal
// to the length is outside even for an empty range, so an empty text admits no range.
bool outside(const std::vector<WordRange>& ranges, size_t length) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const WordRange& range) {
        return range.Start >= length || size_t(range.Start) + range.Length > length;
    });
}

} // namespace

// Without a band, or if it lacks the interface, bar_ stays empty; Prepare, WriteSentence and
// display then do nothing.
BarTranslationJob::BarTranslationJob(IUnknown* band) {
    if (band)
        band->QueryInterface(IidOf<IVeskTranslationBar>, bar_.putVoid());
}

void BarTranslationJob::display(const std::u16string* html) {
    if (!bar_)
        return;
    if (!html) {
        bar_->put_DisplayHTML(nullptr);
        return;
    }
    bar_->put_DisplayHTML(ComBstr(*html).get());
}

std::u16string BarTranslationJob::ProgressLine(const std::u16string& engineName, long done,
                                               long all) {
    const std::u16string rest =
        u" エンジンにて翻訳中. " + numberOfWidth(done, 8) + u" / " + numberOfWidth(all, 8);
    std::u16string name = engineName;
    // Only the engine's name is shortened, one UTF-16 unit at a time, so the counts stay whole.
    // The limit applies to the converted multibyte text, where one character can take several
    // bytes.
    while (!name.empty() && WideToMultiByte(name + rest).size() >= kProgressBytes)
        name.pop_back();
    return name + rest;
}

// The line is shown as HTML: the engine's name is the user's text.
void BarTranslationJob::showProgress(long done) {
    const std::u16string line = EscapeHTML(ProgressLine(engineName_, done, long(source_.size())));
    display(nullptr);
    display(&line);
}

void BarTranslationJob::Prepare(const std::u16string& engineName, const std::u16string& source,
                                const BarFonts& fonts, long viewType, long index) {
    if (!bar_)
        return;
    html_.clear();
    engineName_ = engineName;
    result_.SetFonts(fonts);
    // A negative index starts a whole text and drops the old sentences. Otherwise the sentence at
    // index is removed to make room for its new translation; with 3 sentences, index 5 becomes 3,
    // removes nothing and appends.
    if (index < 0) {
        display(nullptr);
        sentences_.clear();
    } else {
        index = std::min<long>(index, long(sentences_.size()));
        if (size_t(index) < sentences_.size())
            sentences_.erase(sentences_.begin() + index);
    }
    result_.Reset();
    consumed_ = 0;
    read_ = 0;
    source_ = source;
    retranslateIndex_ = index;
    viewType_ = viewType;
}

HRESULT BarTranslationJob::ReadCharacters(BSTR* text) {
    if (!text)
        return STG_E_INVALIDPOINTER;
    // read_ never passes the end of source_, so the subtraction cannot wrap; once all is read,
    // count is 0. The string is detached because the caller takes ownership.
    const size_t count = std::min(kPieceLength, source_.size() - read_);
    *text = ComBstr(std::u16string_view(source_).substr(read_, count)).detach();
    if (!*text)
        return STG_E_READFAULT;
    // Advancing only after the allocation succeeded lets a failed read be repeated from the same
    // place.
    read_ += count;
    return S_OK;
}

// Line breaks and tabs go everywhere, but spaces and U+3000 only at the ends, so " a b" with a
// line break becomes "a b". For text of blanks alone, first is the end and last the beginning,
// which the final test turns into an empty string.
std::u16string BarTranslationJob::StripForEmptyTest(const std::u16string& text) {
    std::u16string stripped;
    for (char16_t c : text)
        if (c != u'\r' && c != u'\n' && c != u'\t')
            stripped += c;
    auto blank = [](char16_t c) { return c == u' ' || c == u'\u3000'; };
    const auto first = std::find_if_not(stripped.begin(), stripped.end(), blank);
    const auto last = std::find_if_not(stripped.rbegin(), stripped.rend(), blank).base();
    return first < last ? std::u16string(first, last) : std::u16string();
}

HRESULT BarTranslationJob::WriteSentence(VARIANT dictIds, VARIANT dictWordLens,
                                         VARIANT sourceStarts, VARIANT sourceLengths,
                                         VARIANT sourcePoses, VARIANT sourceEntries,
                                         VARIANT targetStarts, VARIANT targetLengths,
                                         VARIANT targetPoses, VARIANT targetEntries,
                                         INT inputTextConsumed, BSTR outputText) {
    if (!bar_ || inputTextConsumed < 0)
        return S_OK;
    const std::u16string output =
        outputText ? std::u16string(outputText, SysStringLen(outputText)) : u"";
    // A sentence that consumed nothing keeps its translation with no source.
    const size_t take = std::min(size_t(inputTextConsumed), source_.size() - consumed_);
    const std::u16string piece = source_.substr(consumed_, take);
    // This moves before the early returns below, so a skipped sentence still uses up its source
    // and the next one starts at the right character.
    consumed_ += take;
    if (StripForEmptyTest(piece).empty() && StripForEmptyTest(output).empty())
        return S_OK;
    std::vector<WordAlignmentRecord> words;
    try {
        words = WordRecordsFromVariants({&dictIds, &dictWordLens, &sourceStarts, &sourceLengths,
                                         &sourcePoses, &sourceEntries, &targetStarts,
                                         &targetLengths, &targetPoses, &targetEntries});
    } catch (const HResultException&) {
        return S_OK; // this sentence only; the next stays aligned
    }
    // Later substr calls and labels rely on ranges inside the texts. Dropping words before the
    // sentence is stored also makes the label ids match the indexes that makeAlternativesRequest
    // looks up.
    std::erase_if(words, [&](const WordAlignmentRecord& word) {
        return outside(word.srcRanges, piece.size()) || outside(word.trgRanges, output.size());
    });
    long number = long(sentences_.size());
    TranslatedSentence sentence{piece, output, std::move(words)};
    if (wholeText()) {
        sentences_.push_back(std::move(sentence));
    } else {
        // New sentences go in one after another: if sentence 2 now comes back as two, they land at
        // 2 and 3, and the old sentence 3 moves to 4.
        number = std::min<long>(retranslateIndex_, long(sentences_.size()));
        sentences_.insert(sentences_.begin() + number, std::move(sentence));
        retranslateIndex_ = number + 1;
    }
    // The table opens with the first row, whatever the engine asked before.
    html_ += result_.TableStart(viewType_);
    // In a retranslation these rows are not displayed; they only tell Done that something arrived.
    html_ += result_.SentenceRow(sentences_[size_t(number)], number, viewType_);
    return S_OK;
}

HRESULT BarTranslationJob::NotificationFrequency(FLOAT* seconds) {
    if (!seconds)
        return E_POINTER;
    *seconds = 0.1f;
    // Opening the table here makes html_ non-empty even if no sentence follows. TableStart in
    // WriteSentence then returns nothing, so the tag is not doubled.
    if (wholeText() && bar_) {
        html_ += result_.TableStart(viewType_);
        showProgress(0);
        bar_->put_EnabledViewType(0);
        bar_->put_VisibleStop(1);
    }
    return S_OK;
}

// The count is shown against source_.size(), which is in UTF-16 units. A retranslation shows no
// progress.
HRESULT BarTranslationJob::NoteBytesProcessed(INT characters) {
    if (wholeText())
        showProgress(characters);
    return S_OK;
}

HRESULT BarTranslationJob::Done(LONG terminatedNormally) {
    if (terminatedNormally) {
        html_ += result_.TableEnd();
    } else {
        display(nullptr);
        html_.clear();
        // The opening tag was dropped with html_, so the open flag has to go as well.
        result_.Reset();
    }
    if (!html_.empty()) {
        if (wholeText()) {
            display(nullptr);
            display(&html_);
            if (bar_) {
                bar_->put_EnabledViewType(1);
                bar_->put_VisibleStop(0);
            }
        } else {
            // Sentences after the new ones may have changed their numbers, so the rows in html_
            // alone would not do.
            Render(viewType_);
        }
    }
    html_.clear();
    return S_OK;
}

void BarTranslationJob::Render(long viewType) {
    display(nullptr);
    // Working on a copy keeps the fonts but leaves the open flag of result_ alone. The view type
    // is used for this drawing only and not stored in viewType_.
    BarResultHTML table = result_;
    table.Reset();
    std::u16string html = table.TableStart(viewType);
    for (size_t n = 0; n < sentences_.size(); ++n)
        html += table.SentenceRow(sentences_[n], long(n), viewType);
    html += table.TableEnd();
    display(&html);
}

struct BarTranslationJob::AlternativesRequest {
    AltWordEntry query;
    WordPosition at;
    size_t sentence;
};

// Turns the sentence and label numbers of the page into a query, or into nothing if either is out
// of range or the word lacks a range on one side.
std::optional<BarTranslationJob::AlternativesRequest>
BarTranslationJob::makeAlternativesRequest(long sentence, long word) const {
    if (sentence < 0 || size_t(sentence) >= sentences_.size())
        return std::nullopt;
    const TranslatedSentence& stored = sentences_[size_t(sentence)];
    if (word < 0 || size_t(word) >= stored.words.size())
        return std::nullopt;
    const WordAlignmentRecord& record = stored.words[size_t(word)];
    if (record.srcRanges.empty() || record.trgRanges.empty())
        return std::nullopt;
    const WordRange source = record.srcRanges[0];
    const WordRange target = record.trgRanges[0];
    AlternativesRequest request{
        {}, {LONG(source.Start), LONG(source.Start + source.Length)}, size_t(sentence)};
    // substr throws for a start past the end of the text; the filter in WriteSentence is what this
    // relies on.
    request.query.sourceWord = stored.source.substr(source.Start, source.Length);
    request.query.translation = stored.translation.substr(target.Start, target.Length);
    // With several ranges on a side the query holds only the first piece of the word, so the
    // record's part of speech and dictionary data are left at their defaults.
    if (record.srcRanges.size() == 1 && record.trgRanges.size() == 1) {
        request.query.srcPartOfSpeech = LONG(record.GetSrcPartOfSpeech());
        request.query.trgPartOfSpeech = LONG(record.GetTrgPartOfSpeech());
        request.query.dictWordLen = LONG(record.GetDictWordLen());
        request.query.dictID = LONG(record.GetDictID());
    }
    request.query.flag = true;
    return request;
}

std::vector<std::u16string> BarTranslationJob::GetAlternatives(IDispatch* engine, long sentence,
                                                               long word) {
    // Clearing first means that after a failed request ReplaceWithAlternative refuses any choice
    // instead of using indexes from another word.
    alternativeIndexes_.clear();
    std::vector<std::u16string> texts;
    std::optional<AlternativesRequest> request = makeAlternativesRequest(sentence, word);
    if (!engine || !request)
        return texts;
    try {
        AlternatesList list = AlternateWordsPtr(engine).QueryAt(
            sentences_[request->sentence].source, request->query, request->at);
        list.DistinctTranslations(request->query, texts, alternativeIndexes_);
    } catch (...) {
        // The call may have filled part of either list before it threw, so both are emptied
        // together.
        texts.clear();
        alternativeIndexes_.clear();
    }
    return texts;
}

std::u16string BarTranslationJob::ReplaceWithAlternative(long choice, IDispatch* engine,
                                                         long sentence, long word) {
    std::optional<AlternativesRequest> request = makeAlternativesRequest(sentence, word);
    // The choice is a position in alternativeIndexes_, which gives the entry's index in the
    // engine's list. The query is made anew below, so sentence and word must be those of the last
    // GetAlternatives.
    if (!engine || !request || choice < 0 || size_t(choice) >= alternativeIndexes_.size())
        return {};
    TranslatedSentence& stored = sentences_[request->sentence];
    // The replacement works on copies, so an exception halfway leaves the stored words and
    // translation matching each other.
    std::vector<WordAlignmentRecord> words = stored.words;
    std::u16string translation = stored.translation;
    try {
        AlternatesList list =
            AlternateWordsPtr(engine).QueryAt(stored.source, request->query, request->at);
        list.ReplaceInTranslation(stored.source, ULONG(request->at.start), ULONG(request->at.end),
                                  words, translation, LONG(alternativeIndexes_[size_t(choice)]),
                                  true);
    } catch (...) {
        return {};
    }
    stored.words = std::move(words);
    stored.translation = std::move(translation);
    // Only the target cell is returned, for the caller to put in place; the page is not redrawn
    // here.
    return result_.TargetCell(stored, sentence, viewType_);
}
