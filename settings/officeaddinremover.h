#pragma once
// The outside Office add-in remover, QnDelOfficeAddin: a library beside the
// settings editor (QnDelOfficeAddin.so, or where QN_OFFICE_ADDIN_REMOVER
// says) that registers its class QnDelOfficeAddin.DelOfficeAddinClass,
// whose one method takes a Word add-in out of Word's configuration. A
// remover that cannot be registered or created is absent.

#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"

#include <string>

class OfficeAddinRemover {
public:
    OfficeAddinRemover() = default;
    ~OfficeAddinRemover();
    OfficeAddinRemover(const OfficeAddinRemover&) = delete;
    OfficeAddinRemover& operator=(const OfficeAddinRemover&) = delete;

    // Registers the library and creates the remover.
    void RegisterRemover();
    // Calls the remover (dispatch id 0x60030000) with both arguments by
    // reference; S_FALSE without a remover.
    HRESULT CallRemover(LONG* waitTime, BSTR* addinProgId);
    // Lets the remover go and unregisters the library, when it was registered.
    void ReleaseRemover();

    bool IsPresent() const { return remover_ != nullptr; }

    // The remover's library.
    static std::string LibraryPath();

private:
    ComPtr<IDispatch> remover_;
    bool registered_ = false;
};
