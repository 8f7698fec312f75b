// Serves ILookupEntryHost until its last object goes; "RegServer" and
// "UnregServer" write and remove its class in the registry of the test that
// runs it.

#include "editor/document/lookupentryhost.h"
#include "editor/document/singledictionarybrowsinglookupresultentry.h"
#include "editor/document/standins/standinapplication.h"
#include "platform/com/dispatchof.h"

namespace {

std::u16string_view textOf(BSTR text) {
    return text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view();
}

class LookupEntryHost : public ComObject<DispatchOf<ILookupEntryHost>> {
public:
    HRESULT MakeEntry(BSTR sourceWord, BSTR translation, BSTR dictionaryName, BSTR partOfSpeechName,
                      IDispatch** entry) override {
        if (!entry)
            return E_POINTER;
        *entry = SingleDictionaryBrowsingLookupResultEntry::Make(
                     textOf(sourceWord), textOf(translation), textOf(dictionaryName),
                     textOf(partOfSpeechName))
                     .detach();
        return S_OK;
    }
};

} // namespace

int main(int argc, char** argv) {
    return RunAppletStandIn(argc, argv, ObjectMapEntryFor<LookupEntryHost>(LookupEntryHostClass()),
                            {});
}
