#include "webproxy/markup/socketterminalconsumer.h"

#include "webproxy/server/bufferedwritesocketwrapper.h"

#include "platform/win/codepage.h"
#include "webproxy/markup/utf8direct.h"

namespace {

// Token texts are converted in batches of about this many units, so that the
// one-character tokens do not each cost a conversion, and sent in pieces of
// about this many bytes: a send for every few hundred bytes would cost more
// than rewriting them. The chains flush before they wait for more page, so
// the browser never waits on a piece that is not full.
constexpr size_t kBatchUnits = 4096;
constexpr size_t kFlushThreshold = 16384;

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

} // namespace

SocketTerminalConsumer::SocketTerminalConsumer(SOCKET client, Producer* upstream,
                                               TokenTextStore* store)
    : Consumer(upstream), writer_(std::make_unique<BufferedWriteSocketWrapper>(client)),
      store_(store) {
    writer_->Reserve(kFlushThreshold);
    writer_->flushThreshold = kFlushThreshold;
}

SocketTerminalConsumer::~SocketTerminalConsumer() {
    try {
        writeHeld(true);
    } catch (...) {
        // The browser has gone; the chain's builder knows from the failure it had.
    }
}

void SocketTerminalConsumer::SetCodePage(UINT codePage) {
    codePage_ = codePage == 51932 || codePage == 50220 ? 932 : codePage;
}

void SocketTerminalConsumer::writeHeld(bool all) {
    size_t count = held_.size();
    if (!all && count > 0 && isHighSurrogate(held_[count - 1]))
        --count;
    if (count == 0)
        return;
    const std::u16string_view text(held_.data(), count);
    if (codePage_ == CP_UTF8 && AppendUtf8OfWellFormed(text, bytes_)) {
        held_.erase(0, count);
        writer_->Write(bytes_.data(), bytes_.size());
        bytes_.clear();
        return;
    }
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
    if (!bytes.empty())
        writer_->Write(bytes.data(), bytes.size());
}

void SocketTerminalConsumer::Flush() {
    writeHeld(false);
    writer_->Flush();
}

bool SocketTerminalConsumer::Pump() {
    const Token token = source_->Produce();
    if (KindOf(token) == Kind::Eof) {
        writeHeld(true);
        return false;
    }
    std::u16string_view text;
    if (store_->GetText(token, text)) {
        held_ += text;
        if (held_.size() >= kBatchUnits)
            writeHeld(false);
    }
    return true;
}
