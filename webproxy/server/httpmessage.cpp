/*
 * Fills a message from a browser's socket or from a fetcher, and holds its headers for lookup,
 * change and writing. Both readers run an HTTPHeadParser to the blank line, keep the bytes after
 * it for the body, and then split the target into host, path and port. The first value of a header
 * sits in headers_ and further ones in repeated_; HeaderLines joins the two again.
 */
#include "webproxy/server/httpmessage.h"

#include "webproxy/server/bufferedwritesocketwrapper.h"
#include "webproxy/server/privateurl.h"
#include "webproxy/server/proxyexceptions.h"
#include "webproxy/server/proxystrings.h"
#include "webproxy/server/simpleurlfetcher.h"

namespace {

constexpr size_t kReceiveBlock = 8192;

} // namespace

void HTTPMessage::ReadFromSocket(SOCKET socket, std::string& bodyStart, HTTPHeadLimits limits,
                                 const std::string& received) {
    HTTPHeadParser parser(*this, true, limits);
    // Bytes that arrived earlier go first. If they hold the whole head, the socket is not read;
    // otherwise the same parser carries on with what recv brings.
    const size_t used = parser.Feed(received.data(), received.size());
    if (parser.IsDone()) {
        bodyStart = received.substr(used);
        SplitTarget();
        return;
    }
    char block[kReceiveBlock];
    while (!parser.IsDone()) {
        ssize_t received = recv(socket, block, sizeof block, 0);
        if (received < 0) {
            int error = WSAGetLastError();
            if (error == WSAEINTR || error == WSAEWOULDBLOCK)
                continue;
            throw SocketException(error);
        }
        // The peer closed before the blank line, so there is no request to answer.
        if (received == 0)
            throw IncompleteHeadException();
        size_t used = parser.Feed(block, size_t(received));
        if (parser.IsDone())
            bodyStart.assign(block + used, size_t(received) - used);
    }
    SplitTarget();
}

void HTTPMessage::ReadFromFetcher(SimpleURLFetcher& fetcher, HTTPHeadLimits limits) {
    HTTPHeadParser parser(*this, false, limits);
    char block[kReceiveBlock];
    while (!parser.IsDone()) {
        size_t received = fetcher.Read(block, sizeof block);
        if (received == 0)
            throw BadResponseException();
        size_t used;
        try {
            used = parser.Feed(block, received);
        } catch (const BadHeadException&) {
            throw BadResponseException();
        }
        if (parser.IsDone())
            fetcher.StepBack(received - used);
    }
    SplitTarget();
}

void HTTPMessage::SplitTarget() {
    std::string scheme;
    SplitURLA(url, scheme, host, path, port);
    if (path.empty() && !host.empty())
        path = "/";
}

std::string HTTPMessage::GetHeader(const std::string& name) const {
    // The parser stores names in lower case, so the name asked for is lowered too. Only the first
    // value of a repeated header comes back.
    std::string key = name;
    ToLower(key);
    auto found = headers_.find(key);
    return found == headers_.end() ? std::string() : found->second;
}

void HTTPMessage::SetHeader(const std::string& name, const std::string& value) {
    headers_.emplace(name, value);
}

void HTTPMessage::AddHeader(const std::string& name, const std::string& value) {
    // emplace fails when the name is taken, and the value then goes to repeated_. Two set-cookie
    // lines thus both survive instead of being merged or lost.
    if (!headers_.emplace(name, value).second)
        repeated_.emplace(name, value);
}

void HTTPMessage::RemoveHeader(const std::string& name) {
    headers_.erase(name);
    // Without this, old repeated values would reappear in HeaderLines as soon as the name was
    // added again.
    repeated_.erase(name);
}

std::vector<std::pair<std::string, std::string>> HTTPMessage::HeaderLines() const {
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& [name, value] : headers_) {
        lines.emplace_back(name, value);
        auto [first, last] = repeated_.equal_range(name);
        for (auto line = first; line != last; ++line)
            lines.emplace_back(name, line->second);
    }
    return lines;
}

void HTTPMessage::WriteHeaders(AbstractBufferedWriteSocketWrapper& writer) const {
    for (const auto& [name, value] : HeaderLines())
        writer.WriteHeader(name, value);
}

// The result has no scheme, and port 80 is left out: host "a.example" with port 8080 and path "/x"
// gives "a.example:8080/x".
std::string HTTPMessage::GetURL() const {
    std::string result = host;
    if (port != 80)
        result += ":" + std::to_string(port);
    return result + path;
}

std::string HTTPMessage::GetPrivatePrefix() const {
    return PrivatePrefixOf(host);
}

std::string HTTPMessage::GetRealHost() const {
    return RealHostOf(host);
}

std::string HTTPMessage::GetRealURL() const {
    std::string result = GetRealHost();
    if (port != 80)
        result += ":" + std::to_string(port);
    return result + path;
}

std::string HTTPMessage::GetMediaType() const {
    std::string type = GetHeader("content-type");
    // Parameters are cut off, so "Text/HTML; charset=utf-8" becomes "text/html"; without a
    // semicolon the whole value is kept.
    type = TrimRight(TrimLeft(type.substr(0, type.find(';'))));
    ToLower(type);
    return type;
}

// Parameters count here: "text/html; charset=utf-8" is not a bare "text/html".
bool HTTPMessage::IsBareMediaType(const char* type) const {
    std::string whole = TrimRight(TrimLeft(GetHeader("content-type")));
    return EqualNoCase(whole, type);
}

void HTTPMessage::StripFirstPrivateField() {
    std::string prefix = GetPrivatePrefix();
    if (prefix.empty())
        return;
    // The field includes its bar: the prefix "a|b|" yields "a|".
    std::string field = prefix.substr(0, prefix.find('|') + 1);
    // The three texts hold the same host and must change together. Each loses only the first
    // occurrence, and one without the field stays as it is.
    for (std::string* text : {&host, &firstLine, &url}) {
        size_t at = text->find(field);
        if (at != std::string::npos)
            text->erase(at, field.size());
    }
}
