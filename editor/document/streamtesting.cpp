/*
 * Builds byte layouts field by field and keeps streams for tests in a compound file inside a
 * temporary directory. The constructor creates the file's root storage, and each new stream is
 * made there under a fresh numbered name. A test can compare what it built with LayoutBytes
 * against what BytesOf reads back.
 */
#include "editor/document/streamtesting.h"

#include "editor/document/checkedstream.h"
#include "platform/storage/teststorage.h"

#include <stdexcept>

// Appends the low byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
LayoutBytes& LayoutBytes::Long(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(uint8_t(value >> shift));
    return *this;
}

// Each UTF-16 unit gives two bytes, low one first, with neither length nor terminator: u"A"
// becomes 41 00.
LayoutBytes& LayoutBytes::Text(std::u16string_view text) {
    for (char16_t c : text) {
        bytes_.push_back(uint8_t(c));
        bytes_.push_back(uint8_t(c >> 8));
    }
    return *this;
}

LayoutBytes& LayoutBytes::Wide(std::u16string_view text) {
    Text(text);
    bytes_.push_back(0);
    bytes_.push_back(0);
    return *this;
}

LayoutBytes& LayoutBytes::Bytes(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

TestStreams::TestStreams() {
    if (FAILED(StgCreateDocfile(dir_ / "streams.twk", kCreateRootMode, &root_)))
        throw std::runtime_error("no compound file for the test's streams");
}

// The counter is raised first, so names run Stream1, Stream2 and on; they are plain ASCII, so
// widening char by char is enough.
std::u16string TestStreams::NextName() {
    std::string name = "Stream" + std::to_string(++made_);
    return std::u16string(name.begin(), name.end());
}

std::shared_ptr<Stream> TestStreams::Holding(const std::vector<uint8_t>& bytes) {
    const std::u16string name = NextName();
    if (FAILED(WriteWholeStream(*root_, name, bytes)))
        throw std::runtime_error("the test's stream cannot be written");
    return OpenWorkspaceStream(*root_, name.c_str());
}

std::shared_ptr<Stream> TestStreams::Empty() {
    // Readable too, so that a test can look at what was written.
    std::shared_ptr<Stream> stream;
    // STGM_WRITE is cleared before STGM_READWRITE is added because the access modes are values,
    // not flags to combine.
    if (FAILED(root_->CreateStream(NextName().c_str(),
                                   (kNewStreamMode & ~STGM_WRITE) | STGM_READWRITE, &stream)))
        throw std::runtime_error("the test's stream cannot be created");
    return stream;
}

std::vector<uint8_t> TestStreams::BytesOf(Stream& stream) {
    const ULONG position = GetStreamPosition(stream);
    SetStreamPosition(stream, 0, STREAM_SEEK_SET);
    // Sized after the move to the start, so the bytes left are the whole stream.
    std::vector<uint8_t> bytes(StreamBytesLeft(stream));
    ReadStreamChecked(stream, bytes.data(), ULONG(bytes.size()));
    SetStreamPosition(stream, position, STREAM_SEEK_SET);
    return bytes;
}
