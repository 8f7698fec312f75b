#pragma once
// The page's document object model as the add-ins read it: documents,
// their windows and frames, the selection and its text.

#include "platform/com/variant.h"

class IHTMLWindow2;

// Text is in "Text" selections; "None" is none, "Control" a selected element.
class IHTMLSelectionObject : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IHTMLSelectionObject, IDispatch, "{3050F25A-98B5-11CF-BB82-00AA00BDCE0B}");

    // An IHTMLTxtRange of the selected text.
    virtual HRESULT createRange(IDispatch** range) = 0;
    virtual HRESULT get_type(BSTR* type) = 0;
};

class IHTMLTxtRange : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IHTMLTxtRange, IDispatch, "{3050F220-98B5-11CF-BB82-00AA00BDCE0B}");

    virtual HRESULT get_text(BSTR* text) = 0;
};

// The windows of a document's frames, in document order.
class IHTMLFramesCollection2 : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IHTMLFramesCollection2, IDispatch,
                         "{332C4426-26CB-11D0-B483-00C04FD90119}");

    // `index` a VT_I4 from 0; the frame's window as VT_DISPATCH (IHTMLWindow2).
    virtual HRESULT item(VARIANT* index, VARIANT* window) = 0;
    virtual HRESULT get_length(LONG* length) = 0;
};

class IHTMLLocation : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IHTMLLocation, IDispatch, "{163BB1E0-6E00-11CF-837A-48DC04C10000}");

    virtual HRESULT get_href(BSTR* href) = 0;
};

class IHTMLDocument2 : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IHTMLDocument2, IDispatch, "{332C4425-26CB-11D0-B483-00C04FD90119}");

    virtual HRESULT get_selection(IHTMLSelectionObject** selection) = 0;
    virtual HRESULT get_frames(IHTMLFramesCollection2** frames) = 0;
    // "uninitialized", "loading", "interactive" or "complete".
    virtual HRESULT get_readyState(BSTR* state) = 0;
    virtual HRESULT get_URL(BSTR* url) = 0;
    virtual HRESULT get_charset(BSTR* charset) = 0;
    virtual HRESULT get_parentWindow(IHTMLWindow2** window) = 0;
};

// A window is also the collection of its frames.
class IHTMLWindow2 : public IHTMLFramesCollection2 {
public:
    DECLARE_INTERFACE_ID(IHTMLWindow2, IHTMLFramesCollection2,
                         "{332C4427-26CB-11D0-B483-00C04FD90119}");

    virtual HRESULT get_document(IHTMLDocument2** document) = 0;
    virtual HRESULT get_name(BSTR* name) = 0;
    virtual HRESULT get_location(IHTMLLocation** location) = 0;
};
