#pragma once
// For tests: a producer that hands out a text as Word tokens in pieces of
// chosen sizes (and control tokens at chosen places), and the tokens a
// chain produces, with their texts, up to the end of the stream.

#include "webproxy/markup/tokenstream.h"

#include <map>
#include <random>
#include <string>
#include <vector>

class TextPiecesProducer : public Producer {
public:
    // `sizes` cycles; an empty list hands the text out whole.
    TextPiecesProducer(TokenIdSource* ids, TokenTextStore* store, std::u16string text,
                       std::vector<size_t> sizes = {})
        : Producer(ids, store), text_(std::move(text)), sizes_(std::move(sizes)) {}

    // A token of `kind` (without text) is handed out before the character at `position`.
    void InsertControl(size_t position, uint32_t kind) { controls_.emplace(position, kind); }

    Token Produce() override {
        if (!controls_.empty()) {
            auto control = controls_.find(at_);
            if (control != controls_.end()) {
                const uint32_t kind = control->second;
                controls_.erase(control);
                return MakeToken(kind);
            }
        }
        if (at_ >= text_.size())
            return MakeToken(Kind::Eof);
        size_t size = sizes_.empty() ? text_.size() : sizes_[piece_++ % sizes_.size()];
        size = std::max<size_t>(size, 1);
        if (!controls_.empty()) {
            // Stop short of the next control token.
            auto next = controls_.lower_bound(at_ + 1);
            if (next != controls_.end())
                size = std::min(size, next->first - at_);
        }
        size = std::min(size, text_.size() - at_);
        const Token token = MakeToken(Kind::Word, std::u16string_view(text_).substr(at_, size));
        at_ += size;
        return token;
    }

private:
    std::u16string text_;
    std::vector<size_t> sizes_;
    std::multimap<size_t, uint32_t> controls_;
    size_t at_ = 0;
    size_t piece_ = 0;
};

struct ProducedToken {
    uint32_t kind;
    std::u16string text;
    bool operator==(const ProducedToken&) const = default;
};

// Pulls until Eof (not included).
inline std::vector<ProducedToken> DrainTokens(Producer& producer, const TokenTextStore& store) {
    std::vector<ProducedToken> tokens;
    while (true) {
        const Token token = producer.Produce();
        if (KindOf(token) == Kind::Eof)
            return tokens;
        std::u16string text;
        store.GetTextCopy(token, text);
        tokens.push_back({KindOf(token), text});
    }
}

// The tokens with adjacent Word tokens as one: text handed out in runs
// gives the stream of single characters so.
inline std::vector<ProducedToken> JoinWords(const std::vector<ProducedToken>& tokens) {
    std::vector<ProducedToken> joined;
    for (const ProducedToken& token : tokens) {
        if (token.kind == Kind::Word && !joined.empty() && joined.back().kind == Kind::Word)
            joined.back().text += token.text;
        else
            joined.push_back(token);
    }
    return joined;
}

// Whole, one character at a time, and a few random splits.
inline std::vector<std::vector<size_t>> TypicalSplits(unsigned seed = 1) {
    std::vector<std::vector<size_t>> splits{{}, {1}};
    std::mt19937 random(seed);
    for (int round = 0; round < 3; ++round) {
        std::vector<size_t> sizes;
        for (int i = 0; i < 50; ++i)
            sizes.push_back(1 + random() % 17);
        splits.push_back(sizes);
    }
    return splits;
}
