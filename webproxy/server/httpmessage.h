#pragma once
// An HTTP message head: the browser's request, or the response head of a
// web server. Fields hold the bytes as received; header names are stored
// lower-cased and trimmed. A name that comes again (Set-Cookie) answers
// with its first value, and its other lines are kept to be passed on.

#include "platform/net/winsock.h"
#include "webproxy/server/httpheadparser.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class AbstractBufferedWriteSocketWrapper;
class SimpleURLFetcher;

// The peer closed the connection before the blank line that ends a head.
class IncompleteHeadException {};
// A web server's response head that ended early or broke a limit.
class BadResponseException {};

class HTTPMessage {
public:
    HTTPMessage() = default;

    // Reads a request head from the socket; the bytes after its blank line
    // are the start of the body. Throws SocketException (receive failure or
    // time-out), IncompleteHeadException, BadHeadException.
    // `received`: bytes that came from the socket already.
    void ReadFromSocket(SOCKET socket, std::string& bodyStart, HTTPHeadLimits limits = {},
                        const std::string& received = {});
    // Reads a response head through the fetcher and gives back what it read
    // past the head. Throws what the fetcher throws and BadResponseException.
    void ReadFromFetcher(SimpleURLFetcher& fetcher, HTTPHeadLimits limits = {});

    // By name in any letter case; empty when absent.
    std::string GetHeader(const std::string& name) const;
    // Adds the pair unless the name is present (callers pass lower case).
    void SetHeader(const std::string& name, const std::string& value);
    // Adds the pair; a name already present keeps its first value for
    // GetHeader and this one as a further line.
    void AddHeader(const std::string& name, const std::string& value);
    // Every line of that name goes.
    void RemoveHeader(const std::string& name);
    // Every header line, in name order (the lines of one name in the order
    // they came), as "Name: value" lines.
    void WriteHeaders(AbstractBufferedWriteSocketWrapper& writer) const;
    // The first value of each name.
    const std::map<std::string, std::string>& Headers() const { return headers_; }
    // Every header line, as WriteHeaders writes them.
    std::vector<std::pair<std::string, std::string>> HeaderLines() const;

    const std::string& GetFirstLine() const { return firstLine; }
    const std::string& GetMethod() const { return method; }
    // The request target without one leading "/"; of a response, its status code.
    const std::string& GetURLToken() const { return url; }
    const std::string& GetStatusCode() const { return url; }
    // The host with its private fields.
    const std::string& GetHost() const { return host; }
    const std::string& GetRawHost() const { return host; }
    const std::string& GetPathAndQuery() const { return path; }
    const std::string& GetPath() const { return path; }
    // Host, ":" and the port when it is not 80, path.
    std::string GetURL() const;
    std::string GetAbsoluteURL() const { return "http://" + GetURL(); }
    // The host up to and including its last "|"; empty without one.
    std::string GetPrivatePrefix() const;
    std::string GetCommandPrefix() const { return GetPrivatePrefix(); }
    // The host after its last "|".
    std::string GetRealHost() const;
    std::string GetRealURL() const;
    // The content type before any ";", trimmed and lower-cased: media
    // types compare without regard to case.
    std::string GetMediaType() const;
    // The content type is exactly one media type, without parameters.
    bool IsBareMediaType(const char* type) const;
    // Removes the first private field from the host, the first line and the
    // request target.
    void StripFirstPrivateField();
    // Splits the request target into host, path and port again.
    void SplitTarget();

    // The first line as received; of a request, method, target (without one
    // leading "/") and version; of a response, version, status code and
    // reason phrase.
    std::string firstLine;
    std::string method;
    std::string url;
    std::string version;
    std::string host;
    std::string path;
    int port = 80;
    // A request target that began with "/": a path on the host its Host
    // header names, whatever scheme or host that path spells.
    bool originForm = false;

private:
    std::map<std::string, std::string> headers_;
    // The further lines of names that came more than once.
    std::multimap<std::string, std::string> repeated_;
};
