// What a connection does with its request: read it, pick the answer by the
// private fields of its host, and turn every failure into an error page.

#include "framework/uilanguage.h"
#include "webproxy/server/browserdepartures.h"
#include "webproxy/server/bufferedwritesocketwrapper.h"
#include "webproxy/server/engineexceptions.h"
#include "webproxy/server/httpconnectionthread.h"
#include "webproxy/server/listeningports.h"
#include "webproxy/server/localhostname.h"
#include "webproxy/server/optionsapplet.h"
#include "webproxy/server/pagecache.h"
#include "webproxy/server/privatecommands.h"
#include "webproxy/server/privateurl.h"
#include "webproxy/server/proxyexceptions.h"
#include "webproxy/server/proxystrings.h"
#include "webproxy/server/simpleurlfetcher.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t kRelayBlock = 32768;
// After refusing a request whose body may still be coming, the connection
// reads (and drops) this much for this long, so the browser sees the answer
// instead of a reset.
constexpr size_t kDrainBytes = 1024 * 1024;
constexpr DWORD kDrainMilliseconds = 1000;

// Digits only; UINT64_MAX for anything else.
uint64_t lengthOf(const std::string& text) {
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return UINT64_MAX;
    return std::stoull(text);
}

// "name[:port]" of a Host header; the port 80 without one, 0 when not one.
void splitAuthority(const std::string& authority, std::string& name, int& port) {
    const size_t colon = authority.rfind(':');
    name = TrimRight(TrimLeft(authority.substr(0, colon)));
    port = colon == std::string::npos ? 80 : ParsePortNumber(authority.substr(colon + 1));
}

// The fields links keep: the engine field and the command, without "f|"
// and without the page-cache name.
std::string formFieldsOf(const std::string& host) {
    std::string fields = PrivatePrefixOf(host);
    if (StartsWithNoCase(fields, "f|"))
        fields.erase(0, 2);
    const size_t cache = fields.find("QnWebTrans|");
    if (cache != std::string::npos)
        fields.erase(cache);
    return fields;
}

// The private host with the real host's port, as a name carries it.
std::string privateHostOf(const HTTPMessage& request) {
    std::string host = request.host;
    if (StartsWithNoCase(host, "f|"))
        host.erase(0, 2);
    return request.port == 80 ? host : host + ":" + std::to_string(request.port);
}

std::string firstField(const std::string& host) {
    size_t bar = host.find('|');
    return bar == std::string::npos ? std::string() : host.substr(0, bar + 1);
}

void drain(SOCKET socket) {
    shutdown(socket, SHUT_WR);
    SetSocketTimeouts(socket, kDrainMilliseconds, kDrainMilliseconds);
    char block[8192];
    size_t drained = 0;
    ssize_t n;
    while (drained < kDrainBytes && (n = recv(socket, block, sizeof block, 0)) > 0)
        drained += size_t(n);
}

} // namespace

void HTTPConnectionThread::Serve() {
    SetSocketTimeouts(clientSocket, ConnectionLimits::kReceiveMilliseconds,
                      ConnectionLimits::kSendMilliseconds);
    ResetBytesSent(clientSocket);
    std::string body;
    try {
        HTTPMessage received;
        received.ReadFromSocket(clientSocket, body, {}, std::exchange(received_, {}));
        request = received;
        // A browser that leaves from now on stops what is done for it.
        BrowserDepartures::Watch(clientSocket, &stop_);
    } catch (const IncompleteHeadException&) {
        return;
    } catch (const SocketException&) {
        return;
    } catch (const BadHeadException& e) {
        return answerFailure(ErrorFamily::Refused, e.status);
    }
    try {
        readBody(request, body);
        Dispatch(request, body);
    } catch (const StopRequestedException&) {
        abortConnection();
    } catch (const SocketException&) {
        abortConnection();
    } catch (const AnswerWithError& e) {
        answerFailure(e.family, e.status);
    } catch (const SimpleURLFetcher::ConnectException& e) {
        answerUnreached(e);
    } catch (const CannotStartEngineException&) {
        answerFailure(ErrorFamily::EngineNotStarted, 503);
    } catch (const SimpleURLFetcher::CLSIDNoLongerInCache&) {
        answerFailure(ErrorFamily::PageNoLongerCached, 404);
    } catch (const ExceptionFromEngine& e) {
        answerFailure(ErrorFamily::EngineError, 500, e.message);
    } catch (const BadResponseException&) {
        answerFailure(ErrorFamily::Generic, 502);
    } catch (const SimpleURLFetcher::BrokenResponseException&) {
        answerFailure(ErrorFamily::Generic, 502);
    } catch (...) {
        answerFailure(ErrorFamily::Generic, 500);
    }
}

void HTTPConnectionThread::answerUnreached(const SimpleURLFetcher::ConnectException& failure) {
    using Unreachable = SimpleURLFetcher::Unreachable;
    const Unreached unreached{failure.host, failure.upstreamProxy};
    switch (failure.why) {
    case Unreachable::TimedOut:
        return answerFailure(ErrorFamily::ConnectionTimedOut, 504, {}, unreached);
    case Unreachable::Refused:
        return answerFailure(ErrorFamily::ConnectionRefused, 502, {}, unreached);
    case Unreachable::NameNotFound:
        return answerFailure(ErrorFamily::ServerNotFound, 502, {}, unreached);
    case Unreachable::Unknown:
        return answerFailure(ErrorFamily::ConnectionFailed, 502, {}, unreached);
    }
}

void HTTPConnectionThread::answerFailure(ErrorFamily family, int status,
                                         const std::u16string& engineMessage,
                                         const Unreached& unreached) {
    if (clientSocket == INVALID_SOCKET)
        return;
    // Once the answer has begun, an error page would be taken for part of
    // it: the connection is reset instead, so the browser knows the answer
    // is not whole.
    if (BytesSent(clientSocket) > 0) {
        abortConnection();
        return;
    }
    try {
        WriteErrorPage(clientSocket, status,
                       BuildErrorPage(family, GetUILanguage(), status, engineMessage, unreached));
        if (family == ErrorFamily::Refused)
            drain(clientSocket);
    } catch (const SocketException&) {
    }
}

void HTTPConnectionThread::readBody(const HTTPMessage& received, std::string& body) {
    std::string method = received.method;
    ToUpper(method);
    if (method == "CONNECT")
        throw AnswerWithError(ErrorFamily::Refused, 501);
    // A chunked body could not be passed on in an HTTP/1.0 request.
    if (!received.GetHeader("transfer-encoding").empty())
        throw AnswerWithError(ErrorFamily::Refused, 411);
    std::string lengthText = TrimRight(received.GetHeader("content-length"));
    uint64_t expected = UINT64_MAX;
    if (!lengthText.empty()) {
        expected = lengthOf(lengthText);
        if (expected == UINT64_MAX)
            throw AnswerWithError(ErrorFamily::Refused, 400);
    } else if (method != "POST") {
        // Bytes behind a request without a body are no body.
        body.clear();
        return;
    }
    if (expected != UINT64_MAX && expected > ConnectionLimits::kMaxBodyBytes)
        throw AnswerWithError(ErrorFamily::Refused, 413);
    char block[8192];
    while (body.size() < expected) {
        ssize_t n = recv(clientSocket, block, sizeof block, 0);
        if (n < 0 && WSAGetLastError() == WSAEINTR)
            continue;
        if (n <= 0) {
            // Without a length the body ends where the browser stops sending.
            if (expected == UINT64_MAX)
                break;
            // A body cut short is not passed on as if it were whole.
            throw AnswerWithError(ErrorFamily::Refused, 400);
        }
        body.append(block, size_t(n));
        if (body.size() > ConnectionLimits::kMaxBodyBytes)
            throw AnswerWithError(ErrorFamily::Refused, 413);
    }
    // Bytes past the announced length are not passed on.
    if (expected != UINT64_MAX)
        body.resize(size_t(expected));
}

void HTTPConnectionThread::addressRequest(HTTPMessage& received) {
    std::string name = received.host;
    int port = received.port;
    std::string path = received.path;
    // Only a request line that names the URL whole asks the proxy for a
    // page; a path that spells one ("/http://...") is a path of the host
    // the Host header names, like any other.
    if (!received.originForm && StartsWithNoCase(received.url, "http://")) {
        const bool toProxy = received.GetPrivatePrefix().empty() && IsLoopbackName(name) &&
                             ListeningPorts::Contains(port);
        if (!toProxy) {
            // Through the proxy: a browser that sends private fields in
            // front of the host gets links in that writing.
            if (const std::string fields = formFieldsOf(received.host); !fields.empty())
                pageForm = PageForm(fields, 0);
            return;
        }
    } else {
        // Pages that name the proxy by other names (DNS rebinding) are not
        // answered.
        const std::string authority = received.GetHeader("host");
        if (authority.empty())
            throw AnswerWithError(ErrorFamily::Refused, 400);
        splitAuthority(authority, name, port);
        if (!IsLoopbackName(name) || port != LocalPortOf(clientSocket))
            throw AnswerWithError(ErrorFamily::Refused, 403);
        path = "/" + received.url;
    }
    if (EndsWithNoCase(name, ".localhost"))
        return takeSiteName(received, name, port, path);
    // The proxy's own address, the page named in the path.
    atOwnAddress_ = true;
    received.url = path.substr(1);
    received.SplitTarget();
    if (!received.GetRealHost().empty())
        pathFormHost_ = privateHostOf(received);
}

void HTTPConnectionThread::takeSiteName(HTTPMessage& received, const std::string& name, int port,
                                        const std::string& path) {
    std::string privateHost;
    if (!PrivateHostOfLocalhostName(name, privateHost))
        throw AnswerWithError(ErrorFamily::Refused, 400);
    received.url = "http://" + privateHost + path;
    received.SplitTarget();
    if (received.GetRealHost().empty())
        throw AnswerWithError(ErrorFamily::Refused, 400);
    shownAuthority = name + ":" + std::to_string(port);
    pageForm = PageForm(formFieldsOf(received.host), port);
    // The site hears of its own addresses, not of the proxy's names.
    for (const char* header : {"origin", "referer"}) {
        const std::string value = received.GetHeader(header);
        std::string scheme, host, rest;
        int namedPort = 80;
        SplitURLA(value, scheme, host, rest, namedPort);
        std::string named;
        if (value.empty() || !EqualNoCase(scheme, "http") ||
            !PrivateHostOfLocalhostName(host, named))
            continue;
        received.RemoveHeader(header);
        received.SetHeader(header, "http://" + RealHostOf(named) + rest);
    }
}

void HTTPConnectionThread::redirectToOwnName(const HTTPMessage& received) {
    const std::string name = LocalhostNameOf(pathFormHost_);
    if (name.empty())
        throw AnswerWithError(ErrorFamily::Refused, 414);
    const bool keepsMethod =
        !EqualNoCase(received.method, "GET") && !EqualNoCase(received.method, "HEAD");
    BufferedWriteSocketWrapper writer(clientSocket);
    writer.Write(keepsMethod ? "HTTP/1.0 307 Temporary Redirect\r\n"
                             : "HTTP/1.0 302 Moved Temporarily\r\n");
    writer.WriteHeader("location", "http://" + name + ":" +
                                       std::to_string(LocalPortOf(clientSocket)) + received.path);
    writer.WriteHeader("content-length", "0");
    writer.Write("\r\n");
    writer.Flush();
    CloseSocket();
}

void HTTPConnectionThread::Dispatch(HTTPMessage& received, const std::string& body, int depth) {
    if (depth > ConnectionLimits::kMaxNestedCommands ||
        std::count(received.host.begin(), received.host.end(), '|') >
            ConnectionLimits::kMaxPrivateFields)
        throw AnswerWithError(ErrorFamily::Refused, 400);
    if (depth == 0)
        addressRequest(received);
    if (received.host.rfind("prxy|", 0) == 0)
        return ServePrivateResource(received, body);
    if (received.host.rfind("vrcmd|", 0) == 0)
        return ServeCommandBar(received, body);
    // A host without private fields has no engine field either (and no
    // translation that would need the default pair).
    if (received.host.find('|') != std::string::npos &&
        ParseEngineField(received.host, enginePair, engineNumber))
        received.StripFirstPrivateField();
    int code = CommandCodeOf(received.host);
    if (received.GetRealHost().empty() && code != kCommandShowOptions &&
        !IsPageCacheURL(std::u16string(received.url.begin(), received.url.end())))
        throw AnswerWithError(ErrorFamily::Refused, 400);
    if (received.port <= 0)
        throw AnswerWithError(ErrorFamily::Refused, 400);
    dispatchCommand(code, received, body, depth);
}

void HTTPConnectionThread::dispatchCommand(int code, HTTPMessage& received, const std::string& body,
                                           int depth) {
    // Pages are never shown at the proxy's own address, which every page
    // shown there would share.
    if (code != kCommandShowOptions && !pathFormHost_.empty())
        return redirectToOwnName(received);
    switch (code) {
    case kCommandTranslatePage:
    case kCommandHeadersAndAnchors:
    case kCommandInterlinear: {
        SimpleURLFetcher fetcher(received, body, true);
        HTTPMessage response;
        response.ReadFromFetcher(fetcher);
        if (!ShouldTranslate(received, response)) {
            fetcher.Remember(false);
            return ServeResponseUnchanged(fetcher, received, response);
        }
        if (code == kCommandTranslatePage)
            return ServeFullTranslation(fetcher, received, response);
        if (code == kCommandInterlinear)
            return ServeInterlinearPage(fetcher, received, response);
        return ServeHeadersAndAnchors(fetcher, received, response);
    }
    case kCommandUntranslated: {
        SimpleURLFetcher fetcher(received, body, false);
        HTTPMessage response;
        response.ReadFromFetcher(fetcher);
        return ServeUntranslatedPage(fetcher, received, response);
    }
    case kCommandShowOptions: {
        HTTPMessage rest = received;
        if (EqualNoCase(firstField(rest.host), "f|"))
            rest.StripFirstPrivateField();
        rest.StripFirstPrivateField();
        // Only the command bar's link, which carries this process's secret.
        const std::string& token = OptionsCommandToken();
        if (token.empty() || firstField(rest.host) != token + "|")
            throw AnswerWithError(ErrorFamily::Refused, 403);
        rest.StripFirstPrivateField();
        if (!pathFormHost_.empty())
            pathFormHost_ = privateHostOf(rest);
        OpenOptions();
        return Dispatch(rest, body, depth + 1);
    }
    default: {
        SimpleURLFetcher fetcher(received, body, false);
        return ServePassThrough(fetcher, received, body);
    }
    }
}

bool HTTPConnectionThread::ShouldTranslate(const HTTPMessage& received,
                                           const HTTPMessage& response) {
    const std::string type = response.GetMediaType();
    if (type != "text/html" && type != "text/plain")
        return false;
    return IsTranslatableHost(received.GetRealHost());
}

void HTTPConnectionThread::ServeResponseUnchanged(SimpleURLFetcher& fetcher,
                                                  const HTTPMessage& received,
                                                  const HTTPMessage& response) {
    {
        HTTPMessage head = response;
        pageForm.FitResponseHead(head);
        BufferedWriteSocketWrapper writer(clientSocket);
        writer.Write(response.firstLine + "\r\n");
        head.WriteHeaders(writer);
        writer.Write("\r\n");
        writer.Flush();
    }
    const std::string& status = response.GetStatusCode();
    bool bodiless = EqualNoCase(received.method, "HEAD") || status == "204" || status == "304" ||
                    status.rfind('1', 0) == 0;
    uint64_t expected = bodiless ? 0 : lengthOf(TrimRight(response.GetHeader("content-length")));
    uint64_t total = 0;
    char block[kRelayBlock];
    while (total < expected) {
        size_t n = fetcher.Read(block, sizeof block);
        if (n == 0) {
            // Fewer bytes than the head announced: not the whole response.
            if (expected != UINT64_MAX)
                throw SimpleURLFetcher::BrokenResponseException();
            break;
        }
        size_t take = size_t(std::min<uint64_t>(n, expected - total));
        SendAll(clientSocket, block, take);
        total += take;
    }
    CloseSocket();
}
