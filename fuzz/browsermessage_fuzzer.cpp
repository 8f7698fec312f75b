// Fuzzes the reading of the browser's messages by the browser host: the
// first byte picks how the rest arrives (whole or in pieces of one size);
// the rest is what the extension sent. The frames must come out alike
// however the bytes arrive, stay within the limit, and every frame is
// either refused with a reason or a message that fits the protocol.

#include "fuzzcheck.h"
#include "platform/browser/host/browserprotocol.h"
#include "platform/browser/host/messageframing.h"

#include <string>
#include <vector>

namespace {

constexpr size_t kLimit = 4096;

struct Reading {
    std::vector<std::string> frames;
    bool oversized = false;
};

Reading read(const char* bytes, size_t count, size_t piece) {
    Reading reading;
    FrameReader reader(kLimit);
    for (size_t used = 0; used < count && !reading.oversized; used += piece) {
        reader.feed(bytes + used, std::min(piece, count - used));
        std::string frame;
        FrameReader::Status status;
        while ((status = reader.next(frame)) == FrameReader::Status::Frame) {
            FuzzCheck(frame.size() <= kLimit, "no frame is longer than the limit");
            reading.frames.push_back(frame);
        }
        reading.oversized = status == FrameReader::Status::Oversized;
    }
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t piece = data[0] % 8 + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    Reading whole = read(bytes, size - 1, size);
    Reading pieces = read(bytes, size - 1, piece);
    FuzzCheck(whole.frames == pieces.frames && whole.oversized == pieces.oversized,
              "frames are the same however the bytes arrive");
    for (const std::string& frame : whole.frames) {
        QJsonObject message;
        const std::string refused = ReadMessage(frame, MessageDirection::ToHost, message);
        if (refused.empty())
            FuzzCheck(BrowserProtocol::Instance().check(MessageDirection::ToHost, message).empty(),
                      "an accepted message fits the protocol");
    }
    return 0;
}
