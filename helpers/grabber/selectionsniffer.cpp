/*
 * Hands the selected text of the frontmost application to COM clients and supplies the class and
 * server descriptions the program registers itself with. A call grabs the text, keeps the restored
 * clipboard available, then turns the outcome into an HRESULT and a string the caller must free.
 */
#include "helpers/grabber/selectionsniffer.h"

#include "helpers/grabber/clipboardkeeper.h"
#include "helpers/grabber/selectiongrab.h"
#include "platform/com/classesroot.h"
#include "platform/com/classregistration.h"

#include <cstdio>

HRESULT SelectionSniffer::GetFrontmostWindowSelection(BSTR* theSelection) {
    if (!theSelection)
        return E_POINTER;
    Desktop& desktop = Desktop::Current();
    const SelectionGrab grab = GrabFrontmostSelection(desktop);
    // The clipboard we put back is served while another program may paste it.
    ClipboardKeeper::KeepWhileOwned(desktop);
    // Only a timeout is an error: with NoWindow the client gets S_OK and the text the grab holds,
    // by default an empty string.
    if (grab.outcome == SelectionGrab::TimedOut) {
        std::fprintf(stderr, "QnGrabber: the frontmost application did not answer within %d ms\n",
                     kGrabWaitMs);
        SetThreadErrorInfo(GUID_NULL, u"QnGrabber.Application",
                           u"The frontmost application did not answer in time.");
        // Sends the client to the error information just set; theSelection is left unwritten.
        return DISP_E_EXCEPTION;
    }
    *theSelection = SysAllocStringLen(grab.text.data(), UINT(grab.text.size()));
    // An empty text still allocates a string of length 0, so null can only mean that memory ran
    // out.
    return *theSelection ? S_OK : E_OUTOFMEMORY;
}

HRESULT SelectionSniffer::InterfaceSupportsErrorInfo(REFIID riid) {
    return SupportsErrorInfoFor<ISelectionSniffer>(riid);
}

ServerClass SelectionSnifferClass() {
    ServerClass serverClass{CLSID_SelectionSniffer, u"Varnel ZtDezerivar Irareda",
                            u"QnGrabber.Application"};
    serverClass.typeLibrary = LIBID_SELECTIONSNIFFERLib;
    return serverClass;
}

bool DescribeSelectionSnifferClassKey() {
    return ClassesRoot::WriteDefault(ClassKeyName(CLSID_SelectionSniffer),
                                     u"Varnel ZtDezerivar Irareda Class") == ERROR_SUCCESS;
}

ServerRegistration GrabberRegistration() {
    ServerRegistration registration;
    registration.appId = MakeGuid("{48CCFB8B-0AFC-428C-B456-DBC19F59030C}");
    registration.appName = u"QnGrabber";
    registration.typeLibrary = LIBID_SELECTIONSNIFFERLib;
    registration.typeLibraryName = u"Varnel QnGrabber Type Library";
    return registration;
}
