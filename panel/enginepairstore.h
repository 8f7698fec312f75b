#pragma once
// The panel's hold on the browser information store
// (QnStateKeeper.IEInfoServer): one reference made with the panel, so that
// the store runs as long as the panel does, and one made on the first
// question for the engine pair of the panel's window. Without a store the
// pair is empty.

#include "framework/ieinfoserver.h"
#include "platform/com/comptr.h"

#include <string>

class EnginePairStore {
public:
    EnginePairStore();

    // The pair the store holds for the cookie (the panel's window); empty
    // when there is no store or it does not answer.
    std::u16string CurrentEnginePair(LONG cookie);

private:
    ComPtr<IIEInfoServer> keptRunning_;
    ComPtr<IIEInfoServer> asked_;
};
