#pragma once
// The roles of the stages of a page chain. A chain is pulled from its end:
// the consumer asks its upstream producer for a token, a filter asks its own
// upstream as often as it needs and hands out one token per call. After its
// last token a producer answers every call with a new Eof token.

#include "webproxy/markup/token.h"
#include "webproxy/markup/tokenidsource.h"
#include "webproxy/markup/tokentextstore.h"

#include <cstdint>
#include <string_view>

class Producer {
public:
    virtual ~Producer() = default;
    virtual void SetTokenIdSource(TokenIdSource* ids) { ids_ = ids; }
    virtual void SetTextStore(TokenTextStore* store) { store_ = store; }
    virtual Token Produce() = 0;

    TokenIdSource* IdSource() const { return ids_; }
    TokenTextStore* TextStore() const { return store_; }

    // Lets the stage hand out several characters of text in one Word token
    // where it would hand out one a character, so that text costs no work a
    // character in the stages after it. Set by whoever links the stage to a
    // reader that takes Word tokens of any length; a stage that hands out
    // nothing else may ignore it.
    void HandOutTextRuns(bool runs) { textRuns_ = runs; }

    // The lowest serial of the tokens that this stage and those before it
    // hold between two calls (kNothingHeld for none), so that the end of the
    // chain can have the texts of every older token freed. 0, nothing may
    // be freed, unless the stage says what it holds.
    virtual uint64_t OldestHeld() const { return 0; }

protected:
    Producer() = default;
    Producer(TokenIdSource* ids, TokenTextStore* store) : ids_(ids), store_(store) {}

    // A new token of `kind` with its text in the store.
    Token MakeToken(uint32_t kind, std::u16string_view text) {
        const Token token = ids_->NewToken(kind);
        store_->SetText(token, text);
        return token;
    }
    Token MakeToken(uint32_t kind) { return ids_->NewToken(kind); }

    TokenIdSource* ids_ = nullptr;
    TokenTextStore* store_ = nullptr;
    bool textRuns_ = false;
};

inline constexpr uint64_t kNothingHeld = UINT64_MAX;

// The lowest serial among `tokens` and `oldest`.
template <class Tokens> uint64_t OldestAmong(const Tokens& tokens, uint64_t oldest) {
    for (Token token : tokens)
        if (token != kEmptyTokenSlot && SerialOf(token) < oldest)
            oldest = SerialOf(token);
    return oldest;
}

class Consumer {
public:
    virtual ~Consumer() = default;
    virtual Producer* GetSource() const { return source_; }
    virtual void SetSource(Producer* source) { source_ = source; }

protected:
    Consumer() = default;
    explicit Consumer(Producer* source) : source_(source) {}

    Producer* source_ = nullptr;
};

class Filter : public Consumer, public Producer {
protected:
    Filter(Producer* upstream, TokenIdSource* ids, TokenTextStore* store)
        : Consumer(upstream), Producer(ids, store) {}

    // What the stages before this one hold.
    uint64_t OldestHeldUpstream() const { return source_ ? source_->OldestHeld() : kNothingHeld; }
};
