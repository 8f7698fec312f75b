/*
 * Publishes a failure's description as the thread's COM error object and returns a code that is a
 * failure even if the caller passed S_OK.
 */
#include "addinhelper/helpererror.h"

#include "addinhelper/xlatehelperinterfaces.h"
#include "platform/com/errorinfo.h"

#include <QString>

HRESULT ReportHelperError(std::string_view text, HRESULT failure) {
    const std::u16string description =
        QString::fromUtf8(text.data(), qsizetype(text.size())).toStdU16String();
    SetThreadErrorInfo(GUID_NULL, kXlateHelperVersionedProgId, description);
    return FAILED(failure) ? failure : DISP_E_EXCEPTION;
}

HRESULT NoEngineError() {
    return ReportHelperError(kNoEngineSet, OLE_E_BLANK);
}
