#pragma once
// The charset of page bytes that declare none, and cutting page bytes at a
// character boundary.

#include "platform/win/wintypes.h"

#include <string>
#include <string_view>

// UTF-16 with its byte-order mark, little- and big-endian: pages whose only
// declaration is the mark.
constexpr UINT kUtf16LittleEndian = 1200;
constexpr UINT kUtf16BigEndian = 1201;

// Byte-order marks, ISO-2022-JP escapes, valid UTF-8, and EUC-JP or
// Shift-JIS text that is valid as such; windows-1252 when nothing says
// otherwise. 0 while the bytes cannot tell yet and more may come
// (`complete` false): nothing but 7-bit text, or too little of the rest.
// Bytes from the first one above 7 bits (or escape) are not to be decoded
// before the answer. A byte-order mark counts only at the body's start.
UINT SniffPageCodePage(std::string_view bytes, bool complete, bool atBodyStart = true);

// The length of the leading 7-bit text, up to the first byte above 7 bits or escape.
size_t SevenBitLength(std::string_view bytes);

// The length of the longest prefix that ends at a character boundary of the
// code page (the bytes start at one): a lead byte, or an unfinished UTF-8
// sequence, UTF-16 unit or escape sequence at the end is left out.
size_t CompleteCharactersLength(std::string_view bytes, UINT codePage);

// Page bytes to UTF-16 in their code page; every byte counts, zero bytes too.
std::u16string DecodePageBytes(std::string_view bytes, UINT codePage);
