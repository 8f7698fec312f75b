#pragma once
// The process-wide table of token kind names. Kinds 0 to 42 have names;
// the markup kinds of the HTML tokenizer have none.

#include <cstdint>
#include <string>

class TokenKindRegistry {
public:
    // Counted: the first Start makes the registry with Bad (0) and EOF (1),
    // the last Stop empties it.
    static void Start();
    static void Stop();

    // A known name keeps its number. Otherwise the name gets `number`, or
    // with 0 the smallest unused number; throws std::length_error when all
    // 256 are used. A number that already has a name keeps that name.
    static uint32_t Register(const std::string& name, uint32_t number);
    // 0 for a name that is not registered.
    static uint32_t FindKind(const std::string& name);
    // The name of a number, empty when it has none.
    static std::string NameOf(uint32_t number);

    // Registers kinds 2 to 42 once, however often it is called.
    static void RegisterSentenceKinds();
};
