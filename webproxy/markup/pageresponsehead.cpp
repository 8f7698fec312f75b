/*
 * Builds and sends the head of a rewritten page. WriteResponseHead takes its headers from
 * MakeResponseHeaders, which starts from the copy StripBodyHeaders makes. The page's form then
 * adjusts that copy before anything is written, and the response passed in stays as it was.
 */
#include "webproxy/markup/pageresponsehead.h"

#include "webproxy/markup/charsettable.h"

#include "framework/textconversions.h"
#include "webproxy/server/bufferedwritesocketwrapper.h"
#include "webproxy/server/proxystrings.h"

HTTPMessage StripBodyHeaders(const HTTPMessage& response) {
    HTTPMessage copy = response;
    copy.RemoveHeader("content-length");
    copy.RemoveHeader("transfer-encoding");
    // The body goes out decoded.
    copy.RemoveHeader("content-encoding");
    std::string type = response.GetHeader("content-type");
    // "text/html; charset=x" is cut to "text/html"; a type without ";" is kept as it came.
    if (type.find(';') != std::string::npos) {
        copy.RemoveHeader("content-type");
        copy.SetHeader("content-type", type.substr(0, type.find(';')));
    }
    return copy;
}

HTTPMessage MakeResponseHeaders(const HTTPMessage& response, UINT outputCodePage,
                                const std::string& mediaType) {
    HTTPMessage copy = StripBodyHeaders(response);
    std::string type = mediaType.empty() ? response.GetMediaType() : mediaType;
    std::u16string charset;
    // Without a media type, or for a code page that has no charset name, the stripped content type
    // stands and names no charset.
    if (!type.empty() && CodePageToCharsetName(outputCodePage, charset)) {
        copy.RemoveHeader("content-type");
        copy.SetHeader("content-type",
                       type + "; charset=" + WideToMultiByteInCodePage(charset, 1252));
    }
    return copy;
}

void WriteResponseHead(SOCKET client, const HTTPMessage& response, const PageForm& form,
                       const std::string& mediaType) {
    // 65001 is the code page of UTF-8, so the body that follows has to be written in UTF-8.
    HTTPMessage head = MakeResponseHeaders(response, 65001, mediaType);
    form.FitResponseHead(head);
    BufferedWriteSocketWrapper writer(client);
    writer.Write(response.GetFirstLine() + "\r\n");
    head.WriteHeaders(writer);
    writer.Write("\r\n");
    writer.Flush();
}
