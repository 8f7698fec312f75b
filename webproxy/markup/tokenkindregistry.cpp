/*
 * Keeps one process-wide table between kind names and numbers, with a single mutex around every
 * public call. The table exists from the first Start until the Stop that matches it; outside that
 * span registering throws std::logic_error, while lookups answer 0 or an empty string. The two
 * directions can differ: several names may share a number, but the number reads back as the first
 * name it got.
 */
#include "webproxy/markup/tokenkindregistry.h"

#include <bitset>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

constexpr uint32_t kKindCount = 256;

struct Registry {
    std::map<uint32_t, std::string> names;
    std::map<std::string, uint32_t> numbers;
    // Marks the numbers below 256 that have a name, so that the search for a free one needs no map
    // lookups.
    std::bitset<kKindCount> used;
};

struct State {
    std::mutex lock;
    // Start calls not yet matched by a Stop. The registry is made when this leaves zero and
    // dropped when it returns there.
    int starts = 0;
    bool sentenceKindsRegistered = false;
    std::unique_ptr<Registry> registry;
};

// Built on first use, so a call made during static initialization elsewhere still finds a
// constructed mutex.
State& state() {
    static State instance;
    return instance;
}

// The names of kinds 2 to 42, by number; kind 32 has none.
constexpr const char* kSentenceKinds[] = {"EndOfSentence",
                                          "Separator",
                                          "Newline",
                                          "Semicolon",
                                          "Dash",
                                          "NonClosingHyphen",
                                          "QuestionMark",
                                          "ExclamationMark",
                                          "OpenQuote",
                                          "CloseQuote",
                                          "OpenParen",
                                          "CloseParen",
                                          "OpenBracket",
                                          "CloseBracket",
                                          "OpenBrace",
                                          "CloseBrace",
                                          "Period",
                                          "Number",
                                          "Bullet",
                                          "Space",
                                          "Tab",
                                          "Word",
                                          "SingleOpenQuote",
                                          "SingleCloseQuote",
                                          "ContinueSentence",
                                          "NumberSequence",
                                          "PhoneNumber",
                                          "InternetName",
                                          "Colon",
                                          "IgnoredEndOfSentence",
                                          nullptr,
                                          "Minus",
                                          "Plus",
                                          "UserCancel",
                                          "StopTranslating",
                                          "StartTranslating",
                                          "NoTranslate",
                                          "SkippedSent",
                                          "TokenBreak",
                                          "StartSelectionRegion",
                                          "EndSelectionRegion"};

// The caller must hold the lock. A number of 256 or more is stored by name alone: FindKind returns
// it, but NameOf has no name for it.
uint32_t registerLocked(Registry& registry, const std::string& name, uint32_t number) {
    if (auto it = registry.numbers.find(name); it != registry.numbers.end())
        return it->second;
    // On the empty table of Start this stops at once and gives Bad its 0. With 0 and 1 taken,
    // later searches give 2 or more.
    if (number == 0) {
        while (number < kKindCount && registry.used[number])
            ++number;
        // Thrown before either map changes, so the refused name stays unknown.
        if (number == kKindCount)
            throw std::length_error("every token kind number is taken");
    }
    registry.numbers[name] = number;
    if (number < kKindCount && !registry.used[number]) {
        registry.used[number] = true;
        registry.names[number] = name;
    }
    return number;
}

// The caller must hold the lock for as long as it uses the reference, since the last Stop deletes
// the registry.
Registry& registryLocked(State& s) {
    if (!s.registry)
        throw std::logic_error("the token kind registry is not started");
    return *s.registry;
}

} // namespace

void TokenKindRegistry::Start() {
    State& s = state();
    std::lock_guard guard(s.lock);
    if (s.starts++ > 0)
        return;
    s.registry = std::make_unique<Registry>();
    registerLocked(*s.registry, "Bad", 0);
    registerLocked(*s.registry, "EOF", 1);
}

void TokenKindRegistry::Stop() {
    State& s = state();
    std::lock_guard guard(s.lock);
    // A Stop without a Start changes nothing, so the count cannot go negative.
    if (s.starts == 0 || --s.starts > 0)
        return;
    s.registry.reset();
    // Otherwise RegisterSentenceKinds would do nothing for the fresh table of a later Start.
    s.sentenceKindsRegistered = false;
}

uint32_t TokenKindRegistry::Register(const std::string& name, uint32_t number) {
    State& s = state();
    std::lock_guard guard(s.lock);
    return registerLocked(registryLocked(s), name, number);
}

// The result 0 is also the number of Bad, so it alone does not show that a name is unknown.
uint32_t TokenKindRegistry::FindKind(const std::string& name) {
    State& s = state();
    std::lock_guard guard(s.lock);
    if (!s.registry)
        return 0;
    auto it = s.registry->numbers.find(name);
    return it == s.registry->numbers.end() ? 0 : it->second;
}

std::string TokenKindRegistry::NameOf(uint32_t number) {
    State& s = state();
    std::lock_guard guard(s.lock);
    if (!s.registry)
        return {};
    auto it = s.registry->names.find(number);
    return it == s.registry->names.end() ? std::string() : it->second;
}

void TokenKindRegistry::RegisterSentenceKinds() {
    State& s = state();
    std::lock_guard guard(s.lock);
    // Fetched before the flag is tested, so that a call without a Start throws.
    Registry& registry = registryLocked(s);
    if (s.sentenceKindsRegistered)
        return;
    s.sentenceKindsRegistered = true;
    uint32_t number = 2;
    for (const char* name : kSentenceKinds) {
        // The null name is skipped but still counted, so Minus gets 33. Number 32 stays unused,
        // and a later Register with 0 can receive it.
        if (name)
            registerLocked(registry, name, number);
        ++number;
    }
}
