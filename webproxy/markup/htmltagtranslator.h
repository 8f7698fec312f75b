#pragma once
// The stage that rewrites the attributes of tags by the markup scheme: it
// drops the attributes the scheme lists as not to be copied, hands the
// values of the attributes it lists as translated to a hook (which here
// gives them back unchanged), and, when given an output charset, makes
// META elements declare that charset. Other tokens pass unchanged.

#include "webproxy/markup/markuptags.h"
#include "webproxy/markup/tagtokens.h"
#include "webproxy/markup/tokenstream.h"

#include <string>

class HTMLTagTranslator : public Filter {
public:
    // With an output charset name, META charset declarations name it.
    HTMLTagTranslator(Producer* upstream, SGMLMarkupTags* scheme, TokenIdSource* ids,
                      TokenTextStore* store, std::u16string outputCharset = {});

    Token Produce() override;
    uint64_t OldestHeld() const override { return OldestHeldUpstream(); }

    // The token without the attributes its element must not copy: a new
    // token with the shorter text, or the token itself when none was there.
    static Token RemoveDontCopyAttributes(const SGMLMarkupTags& scheme, TokenIdSource& ids,
                                          TokenTextStore& store, Token token);

protected:
    // A translated attribute's value as written in the tag; the result
    // takes its place as written.
    virtual std::u16string TranslateAttributeValue(std::u16string_view value) {
        return std::u16string(value);
    }

private:
    Token translateAttributes(Token token, const ParsedTag& tag);

    SGMLMarkupTags* scheme_;
    std::u16string outputCharset_;
};

// The META tag with its charset declaration (a CHARSET attribute, or the
// "charset=" of the CONTENT of an HTTP-EQUIV Content-Type) naming `charset`;
// false when it declares none.
bool RewriteMetaCharset(std::u16string& tag, std::u16string_view charset);
