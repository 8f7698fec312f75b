#pragma once
// The user entered a character that the field cannot take.

#include <cstdint>

class InvalidCharacterEnteredException {
public:
    explicit InvalidCharacterEnteredException(uint16_t character) : character_(character) {}
    uint16_t character() const { return character_; }

private:
    uint16_t character_;
};
