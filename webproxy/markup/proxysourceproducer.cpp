/*
 * Turns each piece of source text into a Word token; after a failure or an empty text it gives Eof
 * without asking again.
 */
#include "webproxy/markup/proxysourceproducer.h"

#include "platform/com/combstr.h"

Token ProxySourceProducer::Produce() {
    if (!ended_ && source_) {
        ComBstr text;
        // A failing source ends the source side.
        if (SUCCEEDED(source_->GetMoreSrcText(text.put())) && text.length() > 0)
            return MakeToken(Kind::Word, text.view());
        ended_ = true;
    }
    return MakeToken(Kind::Eof);
}
