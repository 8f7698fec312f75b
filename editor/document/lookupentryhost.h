#pragma once
// For tests: a program of its own that makes look-up result entries, so that
// a test reads them from another process as a dictionary browser would.

#include "framework/appcommodule.h"
#include "platform/com/interfacetable.h"

class ILookupEntryHost : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ILookupEntryHost, IDispatch, "{4D3EE1FF-56AE-4898-8E1E-0447399A61C1}");

    // The entry the document builds for these texts, held by its IDispatch.
    virtual HRESULT MakeEntry(BSTR sourceWord, BSTR translation, BSTR dictionaryName,
                              BSTR partOfSpeechName, IDispatch** entry) = 0;
};

COM_INTERFACE_TABLE(ILookupEntryHost, COM_METHOD(1, MakeEntry, 5));

inline constexpr CLSID CLSID_LookupEntryHost = MakeGuid("{5D27DD15-D6AA-4089-A78C-2E303B3C39F6}");

inline ServerClass LookupEntryHostClass() {
    return {CLSID_LookupEntryHost, u"Look-up Entry Host Class", u"QnTest.LookupEntryHost"};
}
