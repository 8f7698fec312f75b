#include "webproxy/markup/socketterminalconsumer.h"

#include "webproxy/markup/recycledblocks.h"
#include "webproxy/server/bufferedwritesocketwrapper.h"

#include "platform/win/codepage.h"

#include <algorithm>

namespace {

// Output is sent in pieces of about this many bytes: every send costs the
// kernel's work and a wake-up of the reader, far more than rewriting a few
// hundred bytes. The chains flush before they wait for more page, so the
// browser never waits on a piece that is not full.
constexpr size_t kSendBytes = 65536;
// Texts for other code pages are converted in batches of about this many
// units, so that the one-character tokens do not each cost a conversion.
constexpr size_t kBatchUnits = 4096;
// Tokens pumped between two times the store is told what is gone.
constexpr unsigned kForgetEvery = 4096;

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

} // namespace

SocketTerminalConsumer::SocketTerminalConsumer(SOCKET client, Producer* upstream,
                                               TokenTextStore* store)
    : Consumer(upstream), socket_(client), store_(store) {}

SocketTerminalConsumer::~SocketTerminalConsumer() {
    try {
        finish();
    } catch (...) {
        // The browser has gone; the chain's builder knows from the failure it had.
    }
    RecycledBlocks::Give(bytes_, room_);
}

void SocketTerminalConsumer::SetCodePage(UINT codePage) {
    if (codePage == 51932 || codePage == 50220)
        codePage = 932;
    if (codePage != codePage_)
        finish();
    codePage_ = codePage;
}

void SocketTerminalConsumer::handOver() {
    if (used_ == 0)
        return;
    const size_t count = used_;
    used_ = 0;
    SendAll(socket_, bytes_, count);
}

void SocketTerminalConsumer::makeRoom(size_t bytes) {
    if (room_ - used_ >= bytes)
        return;
    handOver();
    if (room_ >= bytes)
        return;
    RecycledBlocks::Give(bytes_, room_);
    room_ = std::max(bytes, kSendBytes + Utf8Encoder::MostBytes(1));
    bytes_ = static_cast<char*>(RecycledBlocks::Take(room_));
}

void SocketTerminalConsumer::write(std::u16string_view text) {
    if (codePage_ != CP_UTF8) {
        held_ += text;
        if (held_.size() >= kBatchUnits)
            convertHeld(false);
        return;
    }
    makeRoom(Utf8Encoder::MostBytes(text.size()));
    used_ = size_t(encoder_.Encode(text, bytes_ + used_) - bytes_);
    if (used_ >= kSendBytes)
        handOver();
}

void SocketTerminalConsumer::convertHeld(bool all) {
    size_t count = held_.size();
    if (!all && count > 0 && isHighSurrogate(held_[count - 1]))
        --count;
    if (count == 0)
        return;
    // A code page that cannot be written here falls back to UTF-8: no text is dropped.
    UINT codePage = codePage_;
    int needed =
        WideCharToMultiByte(codePage, 0, held_.data(), int(count), nullptr, 0, nullptr, nullptr);
    if (needed <= 0) {
        codePage = CP_UTF8;
        needed = WideCharToMultiByte(codePage, 0, held_.data(), int(count), nullptr, 0, nullptr,
                                     nullptr);
    }
    std::string bytes(size_t(std::max(needed, 0)), '\0');
    if (needed > 0)
        WideCharToMultiByte(codePage, 0, held_.data(), int(count), bytes.data(), needed, nullptr,
                            nullptr);
    held_.erase(0, count);
    makeRoom(bytes.size());
    std::copy(bytes.begin(), bytes.end(), bytes_ + used_);
    used_ += bytes.size();
}

void SocketTerminalConsumer::finish() {
    makeRoom(Utf8Encoder::MostBytes(0));
    used_ = size_t(encoder_.Finish(bytes_ + used_) - bytes_);
    convertHeld(true);
    handOver();
}

void SocketTerminalConsumer::Flush() {
    convertHeld(false);
    handOver();
}

bool SocketTerminalConsumer::Pump() {
    const Token token = source_->Produce();
    if (KindOf(token) == Kind::Eof) {
        finish();
        return false;
    }
    std::u16string_view text;
    if (store_->GetText(token, text))
        write(text);
    // The texts of what is written and held by no stage go; tokens to come
    // have serials above this one's.
    if (++sinceForgetting_ == kForgetEvery) {
        sinceForgetting_ = 0;
        store_->ForgetBefore(std::min(source_->OldestHeld(), SerialOf(token)));
    }
    return true;
}
