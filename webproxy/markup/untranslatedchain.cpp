/*
 * Sends a page to the client untranslated, through a reader, a source, a tokenizer and a consumer.
 * The later stages pull from the earlier ones, so the Pump loop drives the whole chain. Stages are
 * joined by plain pointers, so the declaration order matters: what is used is declared first and
 * destroyed last.
 */
#include "webproxy/markup/untranslatedchain.h"

#include "webproxy/markup/charsetstate.h"
#include "webproxy/markup/markupschemeloader.h"
#include "webproxy/markup/sgmltokenizer.h"
#include "webproxy/markup/socketterminalconsumer.h"
#include "webproxy/markup/unicodesimpleurlfetcherproducer.h"

#include "webproxy/server/httpmessage.h"

#include <cstdlib>

uint64_t RunUntranslatedChain(SimpleURLFetcher& fetcher, const HTTPMessage& response,
                              SOCKET client) {
    TokenIdSource ids;
    TokenTextStore store;
    CharsetState reader(&fetcher);
    reader.TakeDeclaredCharset(response);
    const std::string length = response.GetHeader("content-length");
    // The source compares the length unsigned, so -1 becomes 2^64 - 1 and a page without the
    // header is read until its input ends.
    const int64_t contentLength = length.empty() ? -1 : std::strtoll(length.c_str(), nullptr, 10);
    UNICODESimpleURLFetcherProducer source(&ids, &store, &reader, contentLength);
    SGMLMarkupTags scheme;
    MarkupSchemeLoader().Load(scheme, "builtin://HTMLMarkup", &store, nullptr);
    SGMLTokenizer tokenizer(&source, &scheme, &ids, &store);
    tokenizer.HandOutTextRuns(true);
    SocketTerminalConsumer consumer(client, &tokenizer, &store);
    consumer.SetCodePage(65001);
    uint64_t tokens = 0;
    while (consumer.Pump())
        ++tokens;
    return tokens;
}
