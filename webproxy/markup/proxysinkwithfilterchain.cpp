/*
 * Carries the engine's text from the threads that write it to the browser's socket. WriteText
 * fills producer_, and the filter thread empties it through the chain that pumpChain builds, then
 * adds the error trailer. The header, URLs and link form are copied once when that thread starts,
 * so they must be set before SetClientSocket. The trailer is read only after the page is written,
 * so it can be set until EndOfText.
 */
#include "webproxy/markup/proxysinkwithfilterchain.h"

#include "webproxy/markup/charsettable.h"
#include "webproxy/markup/htmlstartofbodyfilter.h"
#include "webproxy/markup/htmltagtranslator.h"
#include "webproxy/markup/markupschemeloader.h"
#include "webproxy/markup/sgmltokenizer.h"
#include "webproxy/markup/socketterminalconsumer.h"

#include "framework/htmlescape.h"
#include "framework/textconversions.h"
#include "platform/com/apartment.h"
#include "webproxy/server/bufferedwritesocketwrapper.h"
#include "webproxy/server/threadmanager.h"

namespace {

// Used both for the bytes written and for the charset name given to the tag translator; the two
// must agree or the browser misreads the page.
constexpr UINT kOutputCodePage = 65001;

std::u16string outputCharset() {
    std::u16string name;
    CodePageToCharsetName(kOutputCodePage, name);
    return name;
}

} // namespace

std::u16string ErrorTrailerHTML(const std::u16string& messages) {
    std::u16string html =
        u"\n</title></head></a></address></blockquote></center></h1></h2></h3></h4></h5></h6>"
        u"</dl></ol></ul></form></dir></menu></pre></table>";
    // Escaped before the BR tags go in, or they would be escaped too and shown as text.
    std::u16string escaped = EscapeHTML(messages);
    size_t at = 0;
    while ((at = escaped.find(u'\n', at)) != std::u16string::npos) {
        escaped.replace(at, 1, u"<BR>\n");
        // Steps over the five characters just put in, whose last is a newline that would otherwise
        // be found again without end. With a newline at 1, the search goes on at 6.
        at += 5;
    }
    return html + escaped;
}

ProxySinkWithFilterChain::ProxySinkWithFilterChain(IUnknown* engine,
                                                   StopTranslationNotifier* connection)
    : engine_(engine), connection_(connection) {
    producer_.SetTokenIdSource(&ids_);
    producer_.SetTextStore(&store_);
}

ProxySinkWithFilterChain::~ProxySinkWithFilterChain() {
    // The filter thread reads until the text has ended, so joining it first could wait forever. A
    // derived class whose members that thread uses must do both steps in its own destructor, as
    // those members are gone by now.
    EndOfText();
    WaitForFilterThread();
}

void ProxySinkWithFilterChain::WriteText(std::u16string_view text) {
    producer_.Append(text);
}

void ProxySinkWithFilterChain::SetClientSocket(SOCKET socket) {
    socket_ = socket;
    StartFilterThread();
}

void ProxySinkWithFilterChain::setText(std::u16string& field, std::u16string text) {
    std::lock_guard lock(textsLock_);
    field = std::move(text);
}

void ProxySinkWithFilterChain::SetHeaderHTML(std::u16string text) {
    setText(headerHTML_, std::move(text));
}

void ProxySinkWithFilterChain::SetPageURL(std::u16string text) {
    setText(pageURL_, std::move(text));
}

void ProxySinkWithFilterChain::SetProxyURL(std::u16string text) {
    setText(proxyURL_, std::move(text));
}

void ProxySinkWithFilterChain::SetLinkForm(PageForm form) {
    std::lock_guard lock(textsLock_);
    linkForm_ = std::move(form);
}

void ProxySinkWithFilterChain::SetErrorTrailer(std::u16string text) {
    setText(trailer_, std::move(text));
}

void ProxySinkWithFilterChain::EndOfText() {
    producer_.End();
}

void ProxySinkWithFilterChain::WaitForFilterThread() {
    filterThread_.Join();
}

Producer* ProxySinkWithFilterChain::ExtendChain(Producer* tokenizer) {
    return tokenizer;
}

void ProxySinkWithFilterChain::StartFilterThread() {
    // Makes repeated calls harmless: nothing happens while a thread is already there or before a
    // socket is set.
    if (filterThread_.Joinable() || socket_ == INVALID_SOCKET)
        return;
    try {
        filterThread_.Start([this] { runFilterChain(); });
    } catch (const std::system_error& e) {
        // Callers get the system's error code as a plain int, which a handler for std::exception
        // does not catch.
        throw int(e.code().value());
    }
}

void ProxySinkWithFilterChain::pumpChain() {
    SGMLMarkupTags scheme;
    MarkupSchemeLoader().Load(scheme, "builtin://HTMLMarkup", &store_, nullptr);
    SGMLTokenizer tokenizer(&producer_, &scheme, &ids_, &store_);
    tokenizer.HandOutTextRuns(true);
    // The stages are locals that pull from one another, each holding a pointer to the one before,
    // so they are built from the producer towards the socket.
    HTMLStartOfBodyFilter startOfBody(ExtendChain(&tokenizer), &scheme, &ids_, &store_);
    {
        std::lock_guard lock(textsLock_);
        startOfBody.SetHeaderHTML(headerHTML_);
        startOfBody.SetPageURL(pageURL_);
        startOfBody.SetProxyURL(proxyURL_);
        startOfBody.SetLinkForm(linkForm_);
    }
    HTMLTagTranslator translator(&startOfBody, &scheme, &ids_, &store_, outputCharset());
    SocketTerminalConsumer consumer(socket_, &translator, &store_);
    consumer.SetCodePage(kOutputCodePage);
    PumpToTheEnd(consumer, producer_);
    // Known only once the tokenizer has seen the whole page; writeTrailer depends on it.
    endedInOpenMarkup_ = tokenizer.EndedInOpenMarkup();
}

void ProxySinkWithFilterChain::writeTrailer() {
    std::u16string trailer;
    {
        // Copied so that the lock is not held while a slow browser takes the bytes.
        std::lock_guard lock(textsLock_);
        trailer = trailer_;
    }
    if (trailer.empty() || endedInOpenMarkup_)
        return;
    BufferedWriteSocketWrapper writer(socket_);
    writer.Write(WideToMultiByteInCodePage(ErrorTrailerHTML(trailer), kOutputCodePage));
    writer.Flush();
}

void ProxySinkWithFilterChain::runFilterChain() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    try {
        OnFilterThreadStart();
        pumpChain();
        writeTrailer();
    } catch (...) {
        filterFailed_ = true;
        // A second failure is dropped here, so that the engine is still told to stop and the
        // output still ended below.
        try {
            writeTrailer();
        } catch (...) {
        }
        // The page cannot be written: the engine need not go on.
        if (connection_)
            connection_->StopTranslation();
        // Whatever the engine still writes is not waited for.
        EndOfText();
    }
    CoUninitialize();
}
