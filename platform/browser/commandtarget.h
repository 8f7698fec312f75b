/*
 * Declares the interface by which a caller asks which commands of a group are supported and
 * enabled, and runs one by its number with VARIANTs for input and output.
 */
#pragma once
// Command targets: objects that run numbered commands of a command group.

#include "platform/com/variant.h"

constexpr DWORD OLECMDF_SUPPORTED = 0x1;
constexpr DWORD OLECMDF_ENABLED = 0x2;
constexpr DWORD OLECMDEXECOPT_DODEFAULT = 0;

struct OLECMD {
    ULONG cmdID;
    DWORD cmdf;
};

struct OLECMDTEXT {
    DWORD cmdtextf;
    ULONG cwActual;
    ULONG cwBuf;
    // Extends past the struct: the caller allocates room for cwBuf characters.
    WCHAR rgwz[1];
};

class IOleCommandTarget : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IOleCommandTarget, IUnknown, "{B722BCCB-4E68-101B-A2BC-00AA00404770}");

    virtual HRESULT QueryStatus(const GUID* group, ULONG count, OLECMD* commands,
                                OLECMDTEXT* text) = 0;
    virtual HRESULT Exec(const GUID* group, DWORD command, DWORD options, VARIANT* in,
                         VARIANT* out) = 0;
};
