#pragma once
// What makes a command's addresses: its command string put into a proxied
// address or a page-cache address.

#include <string>

class PageCacheIDMunger {
public:
    virtual ~PageCacheIDMunger() = default;
    // With an empty address, the command string alone.
    virtual std::u16string MungeProxiedURL(const std::u16string& url) = 0;
    virtual std::u16string MungePageCacheID(const std::u16string& name, int port,
                                            const std::u16string& pair, int cookie) = 0;
};
