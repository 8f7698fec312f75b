#include "platform/engine/standin/japanesemorphology.h"

#include "platform/engine/standin/characters.h"
#include "platform/engine/standin/utf8.h"

#include <cstdlib>
#include <filesystem>

#ifdef STANDIN_WITH_MECAB
#include <mecab.h>
#endif

namespace {

// MeCab works on pieces of at most this many code units; the word a piece
// ends in is analysed again at the start of the next one.
constexpr size_t kChunk = 2048;

[[maybe_unused]] std::filesystem::path dictionaryFolder() {
    if (const char* dir = std::getenv("QN_STANDIN_MECAB_DICTIONARY"))
        return dir;
    return "/var/lib/mecab/dic/ipadic-utf8";
}

// UTF-16 code units of UTF-8 bytes.
[[maybe_unused]] size_t utf16Length(const char* bytes, size_t count) {
    size_t units = 0;
    for (size_t i = 0; i < count; ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

// The IPA dictionary's fields: part of speech, three sub-classes,
// conjugation type and form, dictionary form, reading, pronunciation.
[[maybe_unused]] std::vector<std::string_view> fields(std::string_view feature) {
    std::vector<std::string_view> out;
    size_t pos = 0;
    while (pos <= feature.size()) {
        size_t comma = feature.find(',', pos);
        if (comma == std::string_view::npos)
            comma = feature.size();
        out.push_back(feature.substr(pos, comma - pos));
        pos = comma + 1;
    }
    return out;
}

[[maybe_unused]] PartOfSpeech posOf(std::string_view name) {
    if (name == "名詞")
        return PartOfSpeech::Noun;
    if (name == "動詞")
        return PartOfSpeech::Verb;
    if (name == "形容詞")
        return PartOfSpeech::Adjective;
    if (name == "副詞")
        return PartOfSpeech::Adverb;
    if (name == "接続詞")
        return PartOfSpeech::Conjunction;
    if (name == "助詞" || name == "助動詞")
        return PartOfSpeech::MiscOther;
    return PartOfSpeech::Unknown;
}

} // namespace

#ifdef STANDIN_WITH_MECAB

struct JapaneseMorphology::Model {
    mecab_model_t* model = nullptr;
    ~Model() { mecab_model_destroy(model); }
};

const JapaneseMorphology* JapaneseMorphology::Installed() {
    static const std::unique_ptr<JapaneseMorphology> installed = []() {
        std::unique_ptr<JapaneseMorphology> made;
        std::error_code error;
        auto folder = dictionaryFolder();
        if (folder.empty() || !std::filesystem::is_regular_file(folder / "sys.dic", error))
            return made;
        // No resource file: everything MeCab needs is named here.
        std::string arguments = "-r /dev/null -d " + folder.string();
        auto model = std::make_unique<Model>();
        model->model = mecab_model_new2(arguments.c_str());
        if (model->model)
            made.reset(new JapaneseMorphology(std::move(model)));
        return made;
    }();
    return installed.get();
}

std::vector<Morpheme> JapaneseMorphology::analyseChunk(std::u16string_view chunk) const {
    std::vector<Morpheme> words;
    std::string bytes = Utf16ToUtf8(chunk);
    mecab_t* tagger = mecab_model_new_tagger(model_->model);
    mecab_lattice_t* lattice = mecab_model_new_lattice(model_->model);
    if (tagger && lattice) {
        mecab_lattice_set_sentence2(lattice, bytes.data(), bytes.size());
        if (mecab_parse_lattice(tagger, lattice)) {
            for (const mecab_node_t* node = mecab_lattice_get_bos_node(lattice); node;
                 node = node->next) {
                if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE ||
                    node->length == 0)
                    continue;
                Morpheme word;
                word.length = utf16Length(node->surface, node->length);
                auto parts = fields(node->feature ? node->feature : "");
                word.pos = posOf(parts[0]);
                word.grammatical = parts[0] == "助詞" || parts[0] == "助動詞";
                std::string_view surface(node->surface, node->length);
                if (parts.size() > 6 && parts[6] != "*" && parts[6] != surface)
                    word.base = Utf8ToUtf16(parts[6]);
                words.push_back(std::move(word));
            }
        }
    }
    mecab_lattice_destroy(lattice);
    mecab_destroy(tagger);
    return words;
}

#else

struct JapaneseMorphology::Model {};

const JapaneseMorphology* JapaneseMorphology::Installed() {
    return nullptr;
}

std::vector<Morpheme> JapaneseMorphology::analyseChunk(std::u16string_view) const {
    return {};
}

#endif

JapaneseMorphology::JapaneseMorphology(std::unique_ptr<Model> model) : model_(std::move(model)) {}

JapaneseMorphology::~JapaneseMorphology() = default;

void JapaneseMorphology::Analyse(std::u16string_view run,
                                 const std::function<void(Morpheme&)>& word) const {
    size_t pos = 0;
    while (pos < run.size()) {
        size_t end = std::min(run.size(), pos + kChunk);
        if (!IsCodePointBoundary(run, end))
            --end;
        std::vector<Morpheme> chunk = analyseChunk(run.substr(pos, end - pos));
        size_t covered = 0;
        for (const Morpheme& each : chunk)
            covered += each.length;
        if (covered != end - pos) {
            // MeCab skipped or changed something: one word per character.
            chunk.clear();
            for (size_t at = pos; at < end; at += CodePointLength(run, at))
                chunk.push_back({CodePointLength(run, at)});
        } else if (end < run.size() && chunk.size() > 1) {
            chunk.pop_back();
        }
        for (Morpheme& each : chunk) {
            pos += each.length;
            word(each);
        }
    }
}
