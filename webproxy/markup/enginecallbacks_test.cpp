// The objects a page's engine job calls: the source, the error logger, the
// producer that takes the engine's output.

#include "webproxy/markup/chaintesting.h"
#include "webproxy/markup/mutexstringproducer.h"
#include "webproxy/markup/progress.h"
#include "webproxy/markup/proxyerrorlogger.h"
#include "webproxy/markup/proxysinkwithfilterchain.h"
#include "webproxy/markup/proxytranslationsink.h"
#include "webproxy/markup/proxytranslationsource.h"

#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/net/winsock.h"
#include "webproxy/server/connectionstop.h"
#include "webproxy/server/httpheadparser.h"
#include "webproxy/server/simpleurlfetcher.h"
#include "webproxy/server/testorigin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

// Each case makes a source of its own over bytes in memory and compares all the text read from it.
// The byte E9 is an e with acute in the declared iso-8859-1; E7 8A AC is the UTF-8 form of U+72AC,
// with no charset declared. In the plain text, CR LF and a lone LF each give one <BR>.
TEST(ProxyTranslationSource, HandsThePageOverInItsCharset) {
    struct Case {
        const char* name;
        std::string head;
        std::string body;
        int options;
        std::u16string read;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"declared", "HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=iso-8859-1",
              "<p>caf\xE9</p>", 0, u"<p>caf\u00E9</p>"},
             {"found in the bytes", "HTTP/1.0 200 OK\r\nContent-Type: text/html",
              "<p>\xE7\x8A\xAC</p>", 0, u"<p>\u72AC</p>"},
             {"plain text as preformatted HTML", "HTTP/1.0 200 OK\r\nContent-Type: text/plain",
              "a < b & c\r\nd\n", ProxyTranslationSource::kPlainText,
              u"<DIV style=\"white-space: pre-wrap\">a &lt; b &amp; c<BR>d<BR></DIV>"},
             {"empty", "HTTP/1.0 200 OK\r\nContent-Length: 0", "", 0, u""},
         }) {
        StringBytes bytes(c.body);
        ComPtr<ProxyTranslationSource> source =
            MakeComObject<ProxyTranslationSource>(&bytes, ResponseHead(c.head), c.options);
        EXPECT_EQ(ReadAllSource(*source), c.read) << c.name;
    }
}

TEST(ProxyTranslationSource, ABodyShorterThanItsLengthFailsTheRead) {
    // The body has 17 bytes where the head announces 1000, so its end must count as a failure and
    // not as the end of the page.
    StringBytes bytes("<p>only the start");
    ComPtr<ProxyTranslationSource> source = MakeComObject<ProxyTranslationSource>(
        &bytes, ResponseHead("HTTP/1.0 200 OK\r\nContent-Length: 1000"), 0);
    HRESULT failure = S_OK;
    ReadAllSource(*source, &failure);
    EXPECT_EQ(failure, HRESULT(0x8003001E));
    // A null place for the text is answered with an error code of its own.
    EXPECT_EQ(source->ReadCharacters(nullptr), HRESULT(0x80030009));
}

TEST(ProxyTranslationSource, TheSourceIsReadAgainOnlyWhenKept) {
    // All ASCII, so the characters read can be counted against the bytes of the page.
    const std::string page = "<p>" + std::string(100000, 'a') + "</p>";
    for (bool keep : {true, false}) {
        StringBytes bytes(page);
        ComPtr<ProxyTranslationSource> source =
            MakeComObject<ProxyTranslationSource>(&bytes, ResponseHead("HTTP/1.0 200 OK"),
                                                  keep ? ProxyTranslationSource::kKeepMirror : 0);
        // A reader that asks first waits until the engine has read.
        auto reader = std::async(std::launch::async, [&] {
            std::u16string again;
            for (;;) {
                ComBstr piece;
                EXPECT_EQ(source->GetMoreSrcText(piece.put()), S_OK);
                // The end of the source is S_OK with a null string, not an error code.
                if (!piece.get())
                    return again;
                again += piece.view();
            }
        });
        // This thread plays the engine. Its reading is what fills the copy the other thread is
        // waiting for.
        std::u16string read = ReadAllSource(*source);
        EXPECT_EQ(read.size(), page.size());
        // Without kKeepMirror the second reader still gets its end, only with no text before it;
        // were it left waiting, get() would not return.
        EXPECT_EQ(reader.get(), keep ? read : u"") << keep;
    }
}

TEST(ProxyTranslationSource, NoMoreEndsTheSourceAfterWhatIsLeft) {
    StringBytes bytes("<p>x</p>");
    ComPtr<ProxyTranslationSource> source = MakeComObject<ProxyTranslationSource>(
        &bytes, ResponseHead("HTTP/1.0 200 OK"), ProxyTranslationSource::kKeepMirror);
    ComBstr first;
    ASSERT_EQ(source->ReadCharacters(first.put()), S_OK);
    // The engine gives up after one piece. What it has read can still be fetched, and the next
    // call reports the end rather than waiting for pieces that nobody will read.
    source->NoMore();
    ComBstr left, end;
    EXPECT_EQ(source->GetMoreSrcText(left.put()), S_OK);
    EXPECT_EQ(left.view(), first.view());
    EXPECT_EQ(source->GetMoreSrcText(end.put()), S_OK);
    EXPECT_EQ(end.get(), nullptr);
}

// The engine reads the page on a thread of its own: the stop of the
// connection that made the source ends a read that waits for a stalled
// server, and once the connection has let go of the page a read fails
// without touching it.
TEST(ProxyTranslationSource, TheConnectionsStopEndsTheEnginesReadOnItsOwnThread) {
    TestOrigin origin;
    origin.setHandler(origin.Stall());
    ConnectionStop stop;
    // Current only while the fetcher and the source are made. It is cleared before the read
    // starts, so the read can be ended only by the stop that was current at their making.
    ConnectionStop::SetCurrent(&stop);
    HTTPMessage request;
    const std::string head =
        "GET http://127.0.0.1:" + std::to_string(origin.port()) + "/ HTTP/1.1\r\n\r\n";
    HTTPHeadParser(request, true).Feed(head.data(), head.size());
    request.SplitTarget();
    auto fetcher = std::make_unique<SimpleURLFetcher>(request, "", false);
    ComPtr<ProxyTranslationSource> source = MakeComObject<ProxyTranslationSource>(
        fetcher.get(), ResponseHead("HTTP/1.0 200 OK\r\nContent-Type: text/html"), 0);
    ConnectionStop::SetCurrent(nullptr);
    auto read = std::async(std::launch::async, [&] {
        ComBstr text;
        return source->ReadCharacters(text.put());
    });
    // The request has reached the server, so the stop meets a read already under way and not one
    // that has yet to begin.
    ASSERT_TRUE(origin.waitForRequests(1));
    stop.Request();
    const bool ended = read.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // Else let the read end, so that the test can.
    origin.releaseStalled();
    // Checked only after the server was released: leaving the test destroys the future, which
    // waits for its thread and would hang on a read still stalled.
    ASSERT_TRUE(ended);
    EXPECT_TRUE(FAILED(read.get()));
    // The source was given a bare pointer to the fetcher, so it must let go before the fetcher is
    // destroyed. The read after that has to fail by itself.
    source->Disconnect();
    fetcher.reset();
    ComBstr text;
    EXPECT_EQ(source->ReadCharacters(text.put()), E_ABORT);
}

TEST(ProxyErrorLogger, KeepsEachErrorOnALineOfItsOwnWithEveryCharacter) {
    ComPtr<ProxyErrorLogger> logger = MakeComObject<ProxyErrorLogger>();
    // Hangul and a character outside the BMP, so a detour through a narrow code page or a split
    // surrogate pair would show in the text.
    const std::u16string name = u"\uD55C\uAD6D\U0001F600.dic"; // not in code page 932
    ComVariant none;
    EXPECT_EQ(
        logger->LogError(1, 1, ComVariant(std::u16string_view(u"n")), none, none, none, nullptr),
        S_OK);
    EXPECT_EQ(
        logger->LogError(2, 1, ComVariant(std::u16string_view(u"w")), none, none, none, nullptr),
        S_OK);
    EXPECT_EQ(logger->GetText(), u"") << "notes and warnings are not kept";
    logger->LogError(3, 1, ComVariant(std::u16string_view(name)), none, none, none, nullptr);
    logger->LogError(3, 2, ComVariant(std::u16string_view(u"b.dic")), none, none, none, nullptr);
    // The second argument picks the message, 1 for not found and 2 for not opened. The line break
    // stands between errors, with none after the last.
    EXPECT_EQ(logger->GetText(),
              u"Cannot find the dictionary '" + name + u"'\nCannot open the dictionary 'b.dic'");
}

TEST(ProxyErrorLogger, ErrorsFromManyThreadsAreAllKeptWhole) {
    ComPtr<ProxyErrorLogger> logger = MakeComObject<ProxyErrorLogger>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            ComVariant none;
            for (int i = 0; i < 200; ++i)
                logger->LogError(3, 1, ComVariant(std::u16string_view(u"x.dic")), none, none, none,
                                 nullptr);
        });
    for (std::thread& thread : threads)
        thread.join();
    const std::u16string text = logger->GetText();
    const std::u16string line = u"Cannot find the dictionary 'x.dic'";
    size_t lines = 0;
    // Every message is the same 34 characters, so line n must start at 35 * n. A message torn or
    // mixed with another thread's shifts the rest and fails the comparison. 8 threads of 200
    // errors make 1600 lines.
    for (size_t at = 0; at < text.size(); at += line.size() + 1) {
        ASSERT_EQ(text.compare(at, line.size(), line), 0) << "at " << at;
        ++lines;
    }
    EXPECT_EQ(lines, 1600u);
}

// A connection stops waiting for an engine that takes too long and closes
// its event; the engine's Done may still come later.
TEST(Progress, ADoneThatComesAfterItsWaiterClosedTheEventIsHeard) {
    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ComPtr<Progress> progress = MakeComObject<Progress>(done);
    // Closed before Done is called, as by a connection that has stopped waiting; Done must still
    // succeed and record how the job ended.
    CloseHandle(done);
    EXPECT_EQ(progress->Done(0), S_OK);
    // Done(0) counts as an abnormal end.
    EXPECT_TRUE(progress->EndedAbnormally());
}

// The closing tags come first, so that the message is not swallowed by a title, list or table the
// page left open. The message itself is escaped, and its line break becomes <BR>.
TEST(ErrorTrailer, ClosesWhatMayBeOpenAndWritesTheMessagesAsText) {
    EXPECT_EQ(ErrorTrailerHTML(u"a <b> & c\nd"),
              u"\n</title></head></a></address></blockquote></center></h1></h2></h3></h4></h5>"
              u"</h6></dl></ol></ul></form></dir></menu></pre></table>a &lt;b&gt; &amp; c<BR>\nd");
}

TEST(MutexStringProducer, HandsOutWhatTheEngineWritesInOrderUntilTheEnd) {
    TokenIdSource ids;
    TokenTextStore store;
    MutexStringProducer producer;
    producer.SetTokenIdSource(&ids);
    producer.SetTextStore(&store);
    std::u16string written;
    for (int i = 0; i < 5000; ++i)
        written += u"piece " + std::u16string(1, char16_t(u'a' + i % 26)) + u"; ";
    std::thread engine([&] {
        // Pieces are 9 characters long and appends 13, so the cuts fall at changing places in a
        // piece, and a lost or swapped append changes the text. The last append is shorter, as
        // substr stops at the end.
        for (size_t at = 0; at < written.size(); at += 13)
            producer.Append(std::u16string_view(written).substr(at, 13));
        producer.End();
    });
    std::u16string taken;
    // Drained here while the engine thread is still appending, so the producer is used from both
    // sides at once.
    for (const ProducedToken& token : DrainTokens(producer, store))
        taken += token.text;
    engine.join();
    EXPECT_EQ(taken, written);
    // Asking again after the drain still gives the end.
    EXPECT_EQ(KindOf(producer.Produce()), Kind::Eof);
}

// A browser on a real connection of small buffers whose engine writes a
// long page: the engine waits for a slow reader instead of piling its
// output up, and goes on, its output dropped, once the reader has gone.
TEST(ProxyTranslationSink, AnEngineFasterThanTheBrowserWaitsForIt) {
    const std::u16string sentence = u"<p>A sentence of the page.</p>\n";
    constexpr size_t kSentences = 256 * 1024; // 8 MB
    constexpr int kSmallBuffer = 64 * 1024;
    for (bool readToTheEnd : {true, false}) {
        int port = 0;
        const SOCKET listener = ListenLoopback(port);
        // Fixed buffers: the kernel would otherwise grow them to megabytes.
        const SOCKET browser = ConnectLoopback(port, kSmallBuffer);
        ASSERT_NE(browser, INVALID_SOCKET);
        const SOCKET client = accept(listener, nullptr, nullptr);
        closesocket(listener);
        setsockopt(client, SOL_SOCKET, SO_SNDBUF, &kSmallBuffer, sizeof kSmallBuffer);

        ComPtr<ProxyTranslationSink> sink = MakeComObject<ProxyTranslationSink>(nullptr, nullptr);
        sink->SetClientSocket(client);
        std::atomic<size_t> written{0};
        std::thread engine([&] {
            for (size_t i = 0; i < kSentences; ++i) {
                sink->WriteText(sentence);
                // Added only after WriteText returns, so a writer held back by the sink stops this
                // count too. Characters equal bytes here, the text being ASCII, which lets the
                // count be compared with what the browser received.
                written += sentence.size();
            }
            sink->EndOfText();
            // The socket may be closed only once the filter thread is through with it, or the end
            // of the page would be cut off. The close is also what ends the browser's recv loop.
            sink->WaitForFilterThread();
            closesocket(client);
        });
        std::string received;
        size_t mostAhead = 0;
        char block[16384];
        for (;;) {
            const int n = recv(browser, block, sizeof block, 0);
            if (n <= 0)
                break;
            received.append(block, size_t(n));
            const size_t ahead = written.load();
            // The browser may hold a sentence before the engine has counted it. The min makes that
            // a lead of 0, where the plain unsigned difference would wrap to a huge number.
            mostAhead = std::max(mostAhead, ahead - std::min(ahead, received.size()));
            if (!readToTheEnd && received.size() > size_t(kSmallBuffer))
                break;
            // The pause after each block makes the browser the slower side, so that the engine has
            // to wait.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // Closed before the join: in the run that leaves early, the engine may be waiting for
        // room, and only the broken connection lets it go on to its end.
        closesocket(browser);
        engine.join();
        // A reader that left counts as a failure of the filter thread, though the engine wrote all
        // its sentences without being told.
        EXPECT_EQ(sink->FilterThreadFailed(), !readToTheEnd);
        if (!readToTheEnd)
            continue;
        const std::string text = "<p>A sentence of the page.</p>\n";
        // Nothing was dropped while the engine was held back: 262144 sentences of 31 bytes make
        // 8126464.
        EXPECT_EQ(received.size(), kSentences * text.size());
        EXPECT_EQ(received.substr(received.size() - text.size()), text);
        // The bound, the two small socket buffers and the chain's own.
        EXPECT_LT(mostAhead, size_t(1024 * 1024)) << "the engine ran ahead of the browser";
    }
}

} // namespace
