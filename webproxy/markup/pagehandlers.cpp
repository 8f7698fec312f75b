// The page handlers of a connection. Until the page pipeline rewrites
// pages, every form is the page as it came.

#include "webproxy/server/httpconnectionthread.h"
#include "webproxy/server/simpleurlfetcher.h"

void HTTPConnectionThread::ServeFullTranslation(SimpleURLFetcher& fetcher,
                                                const HTTPMessage& request,
                                                const HTTPMessage& response) {
    ServeUntranslatedPage(fetcher, request, response);
}

void HTTPConnectionThread::ServeInterlinearPage(SimpleURLFetcher& fetcher,
                                                const HTTPMessage& request,
                                                const HTTPMessage& response) {
    ServeUntranslatedPage(fetcher, request, response);
}

void HTTPConnectionThread::ServeHeadersAndAnchors(SimpleURLFetcher& fetcher,
                                                  const HTTPMessage& request,
                                                  const HTTPMessage& response) {
    ServeUntranslatedPage(fetcher, request, response);
}

void HTTPConnectionThread::ServeUntranslatedPage(SimpleURLFetcher& fetcher,
                                                 const HTTPMessage& request,
                                                 const HTTPMessage& response) {
    fetcher.NoteAnswered(response.GetStatusCode() == "200" && lastPassThroughWasHTML);
    RelayResponse(fetcher, request, response);
}

void HTTPConnectionThread::ServePassThrough(SimpleURLFetcher& fetcher, const HTTPMessage& request,
                                            const std::string&) {
    HTTPMessage response;
    response.ReadFromFetcher(fetcher);
    lastPassThroughWasHTML = response.GetHeader("content-type") == "text/html";
    ServeUntranslatedPage(fetcher, request, response);
}
