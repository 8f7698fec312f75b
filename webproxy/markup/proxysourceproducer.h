#pragma once
// The page's source text again, as the engine has read it, for the
// both-languages page: Word tokens, then Eof once the source has ended.

#include "webproxy/markup/proxytranslationsourceinterface.h"
#include "webproxy/markup/tokenstream.h"

#include "platform/com/comptr.h"

#include <string>

class ProxySourceProducer : public Producer {
public:
    ProxySourceProducer() = default;

    void SetSource(IProxyTranslationSource* source) { source_ = source; }
    Token Produce() override;
    uint64_t OldestHeld() const override { return kNothingHeld; }

private:
    ComPtr<IProxyTranslationSource> source_;
    bool ended_ = false;
};
