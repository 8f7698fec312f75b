#pragma once
// The end of a page chain: pulls tokens and writes their texts to the
// browser's socket in the output code page, through a buffer of its own
// that the texts are encoded into straight. Now and then it has the store
// free the texts of the tokens no stage holds any more.

#include "webproxy/markup/codepagenotifier.h"
#include "webproxy/markup/tokenstream.h"
#include "webproxy/markup/utf8direct.h"

#include "platform/net/winsock.h"

#include <string>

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
    // Sends the bytes made so far.
    void handOver();
    // Sends what is held unless `bytes` more fit; makes room for them.
    void makeRoom(size_t bytes);
    // Converts the texts held for a code page other than UTF-8 (all, or up
    // to a high surrogate whose low half has not come) into the buffer.
    void convertHeld(bool all);
    // Sends everything pumped so far.
    void finish();

    SOCKET socket_;
    TokenTextStore* store_;
    UINT codePage_ = 1252;
    // UTF-8 is encoded as the tokens come, into `bytes_`: a block of
    // `room_`, used before, since fresh memory costs more to touch.
    Utf8Encoder encoder_;
    char* bytes_ = nullptr;
    size_t room_ = 0;
    size_t used_ = 0;
    std::u16string held_; // other code pages: texts waiting for conversion
    unsigned sinceForgetting_ = 0;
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
