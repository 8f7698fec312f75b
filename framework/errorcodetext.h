#pragma once
// What the report of a bare 16-bit error code (file and user-dictionary
// errors) shows.

#include <cstdint>
#include <string>

struct ErrorCodeReport {
    enum Kind {
        Message, // the error alert with `text`
        Nothing, // the failure is known and needs no alert
        General  // the general exception alert
    };
    Kind kind;
    std::u16string text;
};

// In the UI language (English, Japanese, else Spanish).
ErrorCodeReport ErrorCodeMessage(uint16_t code);
