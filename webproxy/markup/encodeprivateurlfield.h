#pragma once
// A URL written so that it can stand in a private field of a host: its
// scheme prefix stays, ":" becomes "|", "\" becomes "/", and every other
// character but ASCII letters, digits, "%", "." , "/" and "_" is
// percent-encoded as the bytes of its UTF-8 form.

#include <string>
#include <string_view>

std::u16string EncodePrivateURLField(std::u16string_view text);
