#pragma once
// The browser information store (QnStateKeeper): per browser window, named
// by a 32-bit cookie its callers choose, the engine pair, the view type and
// named property strings, shared by the browser add-ins and the operation
// panel.

#include "platform/com/interfacetable.h"

inline constexpr CLSID CLSID_IEInfoServer = MakeGuid("{550649AC-3724-450A-99AB-08C3365EE359}");
inline constexpr const char16_t* kIEInfoServerProgId = u"QnStateKeeper.IEInfoServer";
inline constexpr GUID LIBID_VeskInfoStoreLib = MakeGuid("{DB5D275D-842E-4AEA-BE3F-3D29F124C40E}");

// Every member takes the caller's cookie first; all but the three ignored
// settings make the cookie's record when it has none.
class IIEInfoServer : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IIEInfoServer, IDispatch, "{CFF7B337-B5F9-449B-81DA-2C8978CB4367}");

    // Source language, " to ", target language.
    virtual HRESULT get_CurrentEnginePair(LONG cookie, BSTR* pair) = 0;
    virtual HRESULT put_CurrentEnginePair(LONG cookie, BSTR pair) = 0;
    virtual HRESULT get_CurrentSourceLanguage(LONG cookie, BSTR* language) = 0;
    virtual HRESULT put_CurrentSourceLanguage(LONG cookie, BSTR language) = 0;
    virtual HRESULT get_CurrentTargetLanguage(LONG cookie, BSTR* language) = 0;
    virtual HRESULT put_CurrentTargetLanguage(LONG cookie, BSTR language) = 0;
    // Accepted and ignored: always 0.
    virtual HRESULT get_AutomaticTranslation(LONG cookie, LONG* on) = 0;
    virtual HRESULT put_AutomaticTranslation(LONG cookie, LONG on) = 0;
    // Accepted and ignored: always 0.
    virtual HRESULT get_AssumeSourceLanguage(LONG cookie, LONG* on) = 0;
    virtual HRESULT put_AssumeSourceLanguage(LONG cookie, LONG on) = 0;
    // Accepted and ignored: always a null BSTR.
    virtual HRESULT get_AssumedEnginePair(LONG cookie, BSTR* pair) = 0;
    virtual HRESULT put_AssumedEnginePair(LONG cookie, BSTR pair) = 0;
    // 1 when the engine offers the record's pair.
    virtual HRESULT IsValidCurrentEnginePair(LONG cookie, LONG* valid) = 0;
    // enumViewType: 0 interlinear, 1 side by side, 2 source only, 3 target only.
    virtual HRESULT get_CurrentViewType(LONG cookie, LONG* viewType) = 0;
    virtual HRESULT put_CurrentViewType(LONG cookie, LONG viewType) = 0;
    // 1 when the engine lists direct pairs and the record's is not one of them.
    virtual HRESULT IsCrossEnginePair(LONG cookie, LONG* cross) = 0;
    // An empty (not null) string for a name never set; names are case-sensitive.
    virtual HRESULT get_PropertyString(LONG cookie, BSTR name, BSTR* value) = 0;
    virtual HRESULT put_PropertyString(LONG cookie, BSTR name, BSTR value) = 0;
};

COM_INTERFACE_TABLE(IIEInfoServer, COM_PROPERTY_GET(1, CurrentEnginePair, get_CurrentEnginePair, 2),
                    COM_PROPERTY_PUT(1, CurrentEnginePair, put_CurrentEnginePair, 2),
                    COM_PROPERTY_GET(2, CurrentSourceLanguage, get_CurrentSourceLanguage, 2),
                    COM_PROPERTY_PUT(2, CurrentSourceLanguage, put_CurrentSourceLanguage, 2),
                    COM_PROPERTY_GET(3, CurrentTargetLanguage, get_CurrentTargetLanguage, 2),
                    COM_PROPERTY_PUT(3, CurrentTargetLanguage, put_CurrentTargetLanguage, 2),
                    COM_PROPERTY_GET(4, AutomaticTranslation, get_AutomaticTranslation, 2),
                    COM_PROPERTY_PUT(4, AutomaticTranslation, put_AutomaticTranslation, 2),
                    COM_PROPERTY_GET(5, AssumeSourceLanguage, get_AssumeSourceLanguage, 2),
                    COM_PROPERTY_PUT(5, AssumeSourceLanguage, put_AssumeSourceLanguage, 2),
                    COM_PROPERTY_GET(6, AssumedEnginePair, get_AssumedEnginePair, 2),
                    COM_PROPERTY_PUT(6, AssumedEnginePair, put_AssumedEnginePair, 2),
                    COM_METHOD(7, IsValidCurrentEnginePair, 2),
                    COM_PROPERTY_GET(8, CurrentViewType, get_CurrentViewType, 2),
                    COM_PROPERTY_PUT(8, CurrentViewType, put_CurrentViewType, 2),
                    COM_METHOD(9, IsCrossEnginePair, 2),
                    COM_PROPERTY_GET(10, PropertyString, get_PropertyString, 3),
                    COM_PROPERTY_PUT(10, PropertyString, put_PropertyString, 3));

// The store's records of windows that have gone: a window's record goes
// with it, so that a later window given the same cookie starts afresh.
class IIEInfoServer2 : public IIEInfoServer {
public:
    DECLARE_INTERFACE_ID(IIEInfoServer2, IIEInfoServer, "{25B61E6C-7028-47D1-B9C1-0CA78BA84CD5}");

    virtual HRESULT RemoveRecord(LONG cookie) = 0;
};

COM_INTERFACE_TABLE(IIEInfoServer2, COM_METHOD(11, RemoveRecord, 1));
