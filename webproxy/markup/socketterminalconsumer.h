#pragma once
// The end of a page chain: pulls tokens and writes their texts to the
// browser's socket in the output code page.

#include "webproxy/markup/codepagenotifier.h"
#include "webproxy/markup/tokenstream.h"

#include "platform/net/winsock.h"

#include <memory>
#include <string>

class BufferedWriteSocketWrapper;

class SocketTerminalConsumer : public Consumer, public CodePageNotifier {
public:
    SocketTerminalConsumer(SOCKET client, Producer* upstream, TokenTextStore* store);
    // Writes what it holds; a failure to send it is swallowed.
    ~SocketTerminalConsumer() override;

    // EUC-JP and ISO-2022-JP are written as Shift-JIS.
    void SetCodePage(UINT codePage) override;
    // One token; false at the end of the stream, when everything is written.
    bool Pump();
    // Sends what it holds (but half a surrogate pair), as when the chain
    // would wait for more of the page.
    void Flush();

private:
    // Converts the texts held so far (all, or up to a high surrogate whose
    // low half has not come) and hands them to the writer.
    void writeHeld(bool all);

    std::unique_ptr<BufferedWriteSocketWrapper> writer_;
    TokenTextStore* store_;
    UINT codePage_ = 1252;
    std::u16string held_; // token texts waiting for conversion
    std::string bytes_;   // their conversion, kept for its room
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
