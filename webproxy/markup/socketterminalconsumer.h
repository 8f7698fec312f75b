#pragma once
// The end of a page chain: pulls tokens and writes their texts to the
// browser's socket in the output code page.

#include "webproxy/markup/codepagenotifier.h"
#include "webproxy/markup/tokenstream.h"
#include "webproxy/markup/utf8direct.h"

#include "platform/net/winsock.h"

#include <memory>
#include <string>

class BufferedWriteSocketWrapper;

class SocketTerminalConsumer : public Consumer, public CodePageNotifier {
public:
    SocketTerminalConsumer(SOCKET client, Producer* upstream, TokenTextStore* store);
    // Writes what it holds; a failure to send it is swallowed.
    ~SocketTerminalConsumer() override;

    // EUC-JP and ISO-2022-JP are written as Shift-JIS. Text pumped before is
    // written in the code page it was pumped in.
    void SetCodePage(UINT codePage) override;
    // One token; false at the end of the stream, when everything is written.
    bool Pump();
    // Sends what it holds (but half a surrogate pair), as when the chain
    // would wait for more of the page.
    void Flush();

private:
    void write(std::u16string_view text);
    // Hands the bytes made so far to the writer.
    void handOver();
    // Converts the texts held for a code page other than UTF-8 (all, or up
    // to a high surrogate whose low half has not come) and hands them over.
    void convertHeld(bool all);
    // Everything pumped so far, to the writer.
    void finish();

    std::unique_ptr<BufferedWriteSocketWrapper> writer_;
    TokenTextStore* store_;
    UINT codePage_ = 1252;
    // UTF-8 is encoded as the tokens come, into `bytes_`.
    Utf8Encoder encoder_;
    std::string bytes_;
    size_t used_ = 0;
    std::u16string held_; // other code pages: texts waiting for conversion
};

// Pumps the consumer to the end of the stream. `waits`, the stage at the
// start of its chain that may wait for more text (a page reader, the
// engine's output), has the consumer flush first, so that the browser gets
// what is rewritten while the rest is on its way.
template <class Waits> void PumpToTheEnd(SocketTerminalConsumer& consumer, Waits& waits) {
    struct Unhook {
        Waits& waits;
        ~Unhook() { waits.SetBeforeWaiting(nullptr); }
    } unhook{waits};
    waits.SetBeforeWaiting([&consumer] { consumer.Flush(); });
    while (consumer.Pump()) {
    }
}
