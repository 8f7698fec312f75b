#pragma once
// Japanese words by MeCab with its IPA dictionary, where the machine has
// them: where each word of a run of Japanese text ends, its dictionary form
// and whether it is a particle or an auxiliary verb.

#include "platform/engine/standin/partofspeech.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Morpheme {
    size_t length = 0;
    // The dictionary form when it differs from the text ("読む" for "読み").
    std::u16string base;
    // Particles and auxiliary verbs: grammar, not words with glosses.
    bool grammatical = false;
    PartOfSpeech pos = PartOfSpeech::Unknown;
};

class JapaneseMorphology {
public:
    // The analyser over the installed IPA dictionary ($QN_STANDIN_MECAB_DICTIONARY,
    // else Debian's folder), made on first use and shared; null when MeCab or
    // the dictionary is missing.
    static const JapaneseMorphology* Installed();

    ~JapaneseMorphology();
    JapaneseMorphology(const JapaneseMorphology&) = delete;
    JapaneseMorphology& operator=(const JapaneseMorphology&) = delete;

    // Calls `word` with the words of `run`, a text without blanks, in order;
    // their lengths add up to the run's. Time grows linearly with the run,
    // memory with the longest piece MeCab is given.
    void Analyse(std::u16string_view run, const std::function<void(Morpheme&)>& word) const;

private:
    struct Model;
    explicit JapaneseMorphology(std::unique_ptr<Model> model);
    std::vector<Morpheme> analyseChunk(std::u16string_view chunk) const;

    std::unique_ptr<Model> model_;
};
