/*
 * Locates a query word in its sentence and asks the newest alternatives interface the engine has.
 * Query supplies the position and QueryAt picks the interface. The two newer ones return a list
 * object at once, while the oldest gets a local list built around the query.
 */
#include "engine/alternatewordsptr.h"

#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

WordPosition FindWordInSentence(std::u16string_view sentence, std::u16string_view word) {
    const LONG length = static_cast<LONG>(word.size());
    if (word.empty()) {
        return {0, 0};
    }
    const size_t found = sentence.find(word);
    if (found == std::u16string_view::npos) {
        // This is the found case's sum with a start of -1: a missing word of length 3 ends at 2.
        return {-1, length - 1};
    }
    return {static_cast<LONG>(found), static_cast<LONG>(found) + length};
}

// Each interface is asked for separately, and a missing one leaves its pointer null. A null engine
// is accepted here and fails only when queried.
AlternateWordsPtr::AlternateWordsPtr(IUnknown* engine) : fEngine(engine) {
    if (fEngine) {
        fEngine.queryInterface(fWords1);
        fEngine.queryInterface(fWords2);
        fEngine.queryInterface(fWords3);
    }
}

AlternatesList AlternateWordsPtr::Query(std::u16string_view sentence,
                                        const AltWordEntry& query) const {
    return QueryAt(sentence, query, FindWordInSentence(sentence, query.sourceWord));
}

AlternatesList AlternateWordsPtr::QueryAt(std::u16string_view sentence, const AltWordEntry& query,
                                          WordPosition at) const {
    ComPtr<IDispatch> list;
    const ComBstr translation(query.translation);
    // Only this interface receives the sentence and position; the others get the source word
    // alone.
    if (fWords3) {
        ThrowIfFailed(fWords3->GetAlternateWordListInSentence(
            ComBstr(sentence).get(), at.start, at.end, query.srcPartOfSpeech, translation.get(),
            query.trgPartOfSpeech, query.dictWordLen, list.put()));
    } else if (fWords2) {
        ThrowIfFailed(fWords2->GetAlternateWordList(
            ComBstr(query.sourceWord).get(), query.srcPartOfSpeech, translation.get(),
            query.trgPartOfSpeech, query.dictWordLen, list.put()));
    } else if (fWords1) {
        // The object is passed along with the local list so that GetObject has something to
        // return.
        return AlternatesList(std::make_shared<LocalAlternatesList>(fWords1, query),
                              fWords1.query<IDispatch>().get());
    } else {
        throw HResultException(E_NOINTERFACE);
    }
    return AlternatesList(list.get());
}
