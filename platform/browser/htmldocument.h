#pragma once
// The page's document object model as the add-ins read it: documents,
// their windows and frames, the selection and its text.

#include "platform/com/variant.h"

class IHTMLWindow2;
class IHTMLElementCollection;

// The inline style of an element.
class IHTMLStyle : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IHTMLStyle, IDispatch, "{3050F25E-98B5-11CF-BB82-00AA00BDCE0B}");

    // `color` a VT_BSTR colour name.
    virtual HRESULT put_color(VARIANT color) = 0;
};

// The event a page's handler is running for.
class IHTMLEventObj : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IHTMLEventObj, IDispatch, "{3050F32D-98B5-11CF-BB82-00AA00BDCE0B}");

    virtual HRESULT put_cancelBubble(VARIANT_BOOL cancel) = 0;
    // Where the pointer was, in the window's client coordinates.
    virtual HRESULT get_x(LONG* x) = 0;
    virtual HRESULT get_y(LONG* y) = 0;
};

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

// An element as the add-ins read it.
class IHTMLElement : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IHTMLElement, IDispatch, "{3050F1FF-98B5-11CF-BB82-00AA00BDCE0B}");

    // Upper case ("IFRAME").
    virtual HRESULT get_tagName(BSTR* tag) = 0;
    // The element and its content as the browser writes them.
    virtual HRESULT get_outerHTML(BSTR* html) = 0;
    // What follows is read of the pages of the bands only.
    virtual HRESULT get_id(BSTR* id) {
        (void)id;
        return E_NOTIMPL;
    }
    // Null at the root.
    virtual HRESULT get_parentElement(IHTMLElement** parent) {
        (void)parent;
        return E_NOTIMPL;
    }
    virtual HRESULT get_innerText(BSTR* text) {
        (void)text;
        return E_NOTIMPL;
    }
    virtual HRESULT put_innerHTML(BSTR html) {
        (void)html;
        return E_NOTIMPL;
    }
    // Every element inside it (IHTMLElementCollection).
    virtual HRESULT get_all(IDispatch** all) {
        (void)all;
        return E_NOTIMPL;
    }
    virtual HRESULT get_style(IHTMLStyle** style) {
        (void)style;
        return E_NOTIMPL;
    }
};

// A FRAME or IFRAME element: its name and src attributes as written.
class IHTMLFrameBase : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IHTMLFrameBase, IDispatch, "{3050F311-98B5-11CF-BB82-00AA00BDCE0B}");

    virtual HRESULT get_src(BSTR* src) = 0;
    virtual HRESULT get_name(BSTR* name) = 0;
};

// Elements of a document in document order; `tags` narrows them to one
// tag name.
class IHTMLElementCollection : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IHTMLElementCollection, IDispatch,
                         "{3050F21F-98B5-11CF-BB82-00AA00BDCE0B}");

    virtual HRESULT get_length(LONG* length) = 0;
    // `name` a VT_I4 index (or VT_BSTR id); `index` a VT_I4; the element
    // (IHTMLElement) or null when there is none.
    virtual HRESULT item(VARIANT name, VARIANT index, IDispatch** element) = 0;
    // An IHTMLElementCollection of the elements of that tag (VT_BSTR).
    virtual HRESULT tags(VARIANT tagName, IDispatch** elements) = 0;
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
    // All elements (through `tags`).
    virtual HRESULT get_all(IHTMLElementCollection** all) = 0;
    // The element at a point of the window's client area; null where none is.
    virtual HRESULT elementFromPoint(LONG x, LONG y, IHTMLElement** element) {
        (void)x, (void)y, (void)element;
        return E_NOTIMPL;
    }
};

// A window is also the collection of its frames.
class IHTMLWindow2 : public IHTMLFramesCollection2 {
public:
    DECLARE_INTERFACE_ID(IHTMLWindow2, IHTMLFramesCollection2,
                         "{332C4427-26CB-11D0-B483-00C04FD90119}");

    virtual HRESULT get_document(IHTMLDocument2** document) = 0;
    virtual HRESULT get_name(BSTR* name) = 0;
    virtual HRESULT get_location(IHTMLLocation** location) = 0;
    // Tells the user; does not wait for him.
    virtual HRESULT alert(BSTR message) {
        (void)message;
        return E_NOTIMPL;
    }
    // Runs a statement in the window (`language` "JavaScript").
    virtual HRESULT execScript(BSTR code, BSTR language, VARIANT* result) {
        (void)code, (void)language, (void)result;
        return E_NOTIMPL;
    }
};
