#pragma once
// For the workspace streams' tests: streams of a compound file of the
// test's own, made from bytes and read back whole, and the bytes of the
// stream layouts built field by field.

#include "platform/storage/storage.h"
#include "platform/storage/stream.h"
#include "platform/testing/tempdir.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Bytes built the way the streams lay their fields out.
class LayoutBytes {
public:
    LayoutBytes& Long(uint32_t value);
    // The characters and one zero character.
    LayoutBytes& Wide(std::u16string_view text);
    // The characters alone.
    LayoutBytes& Text(std::u16string_view text);
    LayoutBytes& Bytes(const std::vector<uint8_t>& bytes);
    const std::vector<uint8_t>& get() const { return bytes_; }
    operator const std::vector<uint8_t>&() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

class TestStreams {
public:
    TestStreams();

    // A stream holding `bytes`, opened for reading at its start.
    std::shared_ptr<Stream> Holding(const std::vector<uint8_t>& bytes);
    // A new empty stream opened for writing and reading.
    std::shared_ptr<Stream> Empty();
    // The whole stream, whatever its position; the position is kept.
    static std::vector<uint8_t> BytesOf(Stream& stream);

    Storage& root() { return *root_; }

private:
    std::u16string NextName();

    TempDir dir_{"workspace-streams"};
    std::shared_ptr<Storage> root_;
    int made_ = 0;
};
