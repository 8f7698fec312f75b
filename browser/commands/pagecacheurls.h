#pragma once
// The addresses at which the web translator serves a page in a chosen
// form. Page-cache form: "http://localhost:" + port + "/" + engine tag +
// command + page-cache name, for a page the browser's document holds.
// Proxied form: the command in front of the page's own host, for a browser
// that already sends its requests through the web translator.

#include <string>

// The marker that opens a page-cache name ("<marker><id>|<url>").
const std::u16string& PageCacheMarker();

// The engine pair with "_" for blanks ("-", "_" and "%" written as %2D,
// %5F and %25), "-" and the cookie when it is not negative, then "|";
// empty for an empty pair or a pair holding "|", which no field can carry.
std::u16string MakeEnginePairTag(const std::u16string& pair, int cookie);
bool EnginePairFitsTag(const std::u16string& pair);

std::u16string BuildPageCacheURL(const std::u16string& name, const std::u16string& command,
                                 int port, const std::u16string& pair, int cookie);
// A command already in front of the host is replaced; an empty URL gives
// the command alone.
std::u16string BuildProxiedURL(const std::u16string& url, const std::u16string& command);

// A proxied-form address in the form browsers accept, which refuse "|" in
// host names: the page's name under ".localhost" that carries its fields,
// at the web translator's port. Other addresses as they are.
std::u16string LocalhostFormOfURL(const std::u16string& url, int port);

// The page-cache URLs that frame sources of a cached page hold, switched to
// the new tag and command; false when the text was already current.
bool RewriteCachedFrameURLs(std::u16string& text, const std::u16string& tag,
                            const std::u16string& command);

// The address as the web translator's private fields write it: a name
// below ".localhost" that carries fields and host is written back as
// "http://" + fields + host; "%7C" as "|". Other addresses as they are.
std::u16string PrivateFormOfURL(const std::u16string& url);

// The page-cache reference a document address holds (marker to the end),
// or empty.
std::u16string PageCacheRefOf(const std::u16string& documentURL);

// The page-cache ID of a name or reference; empty without a marker.
std::u16string PageCacheIDOf(const std::u16string& name);
// What follows the ID in a page-cache reference (the page's address
// without its scheme); the whole address when it holds no marker.
std::u16string PageOfCacheRef(const std::u16string& documentURL);
