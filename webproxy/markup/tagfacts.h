#pragma once
// What a tag token is, worked out once by the stage that makes the token and
// kept with its text, so that the stages after it need not parse the tag or
// look its element up in the markup scheme again.

#include <cstdint>

// What a tag text is, by its first characters.
enum class TagForm : uint8_t { CharacterReference = 0, StartTag = 1, EndTag = 2 };

struct TagProperties;

struct TagFacts {
    enum State : uint8_t {
        Unknown = 0, // nothing was worked out: the text must be parsed
        NotATag = 1, // the text does not parse as a tag
        Tag = 2,
    };
    // The element's entry in the scheme whose tables have identity `scheme`;
    // null for an unknown element and for a character reference.
    const TagProperties* properties = nullptr;
    uint32_t scheme = 0; // 0: `properties` was not looked up
    uint32_t nameStart = 0;
    uint32_t nameLength = 0;
    TagForm form = TagForm::StartTag;
    State state = Unknown;
};
