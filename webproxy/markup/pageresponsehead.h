#pragma once
// The head of a rewritten page: the web server's status line as it came,
// its headers without those of the body's length and coding, and a content
// type that names the charset the page is written in.

#include "platform/net/winsock.h"
#include "platform/win/wintypes.h"
#include "webproxy/server/httpmessage.h"
#include "webproxy/server/pageform.h"

#include <string>

// A copy without "content-length", "transfer-encoding" and
// "content-encoding", with
// "content-type" cut before its first ";".
HTTPMessage StripBodyHeaders(const HTTPMessage& response);
// StripBodyHeaders, and a content type (`mediaType`, or the response's
// own) that names the output code page's charset.
HTTPMessage MakeResponseHeaders(const HTTPMessage& response, UINT outputCodePage,
                                const std::string& mediaType = {});
// Writes the status line, the headers and the blank line.
// The head fits the form the page is shown in.
void WriteResponseHead(SOCKET client, const HTTPMessage& response, const PageForm& form,
                       const std::string& mediaType = {});
