// IDispatch across apartments and processes: a proxy's GetIDsOfNames and
// Invoke travel as calls of the object's own IDispatch, with frames built
// here, so that objects whose interfaces have no table here (a script's
// view of an object) are still reached. Each frame names the interface the
// proxy was called on: an object that serves several interfaces derived
// from IDispatch answers each by that interface's own IDispatch.

#include "platform/com/combstr.h"
#include "platform/com/dispatchinvoke.h"
#include "platform/com/interfaceproxy.h"
#include "platform/com/safearray.h"

#include <cstring>
#include <vector>

namespace {

// The values are positions in dispatchMethods below, so the two must keep the same order.
enum DispatchMethod : UINT { GetIdsMethod = 0, InvokeMethod = 1 };

// Places in the GetIDsOfNames frame.
enum GetIdsSlot : size_t {
    // Both sides address the frame by these positions, and the object's side refuses a frame whose
    // size is not GetIdsSlotCount.
    SlotNames, // VT_ARRAY | VT_BSTR
    SlotIds,   // back: VT_ARRAY | VT_I4
    SlotIdsOn, // the interface's IID as text
    GetIdsSlotCount
};

// Places in the Invoke frame.
enum InvokeSlot : size_t {
    // The slots run from 0 to 12, which makes InvokeSlotCount 13; a frame of another size is
    // refused.
    SlotDispId,
    SlotFlags,
    SlotArguments,   // VT_ARRAY | VT_VARIANT, last argument first; back with [out] values
    SlotByReference, // VT_ARRAY | VT_I4: 1 where the caller gave VT_BYREF
    SlotNamedIds,    // VT_ARRAY | VT_I4, or VT_EMPTY
    SlotResult,      // back: the result
    SlotArgError,    // back: VT_I4
    SlotSource,      // back: EXCEPINFO's texts, help context and code
    SlotDescription,
    SlotHelpFile,
    SlotHelpContext,
    SlotCode,
    SlotInvokeOn, // the interface's IID as text
    InvokeSlotCount
};

// Holds a SAFEARRAY's data for the lifetime of the object.
template <class T> class ArrayData {
public:
    // A null array, or one whose data cannot be accessed, acts as an empty one: size() is 0 and
    // loops over it do nothing.
    explicit ArrayData(SAFEARRAY* array) : array_(array) {
        if (array_ && FAILED(SafeArrayAccessData(array_, reinterpret_cast<void**>(&data_))))
            array_ = nullptr;
    }
    ~ArrayData() {
        if (array_)
            SafeArrayUnaccessData(array_);
    }
    // A copy would end the access twice.
    ArrayData(const ArrayData&) = delete;
    ArrayData& operator=(const ArrayData&) = delete;
    T* data() const { return data_; }
    ULONG size() const { return array_ ? SafeArrayElementCount(array_) : 0; }
    explicit operator bool() const { return array_ != nullptr; }

private:
    SAFEARRAY* array_;
    T* data_ = nullptr;
};

// Hands `array` over to the variant, which frees it from then on. A null array, from a failed
// allocation, leaves the slot without an array type, which the readers check for.
void putArray(ComVariant& into, VARTYPE vt, SAFEARRAY* array) {
    into.put();
    if (array) {
        into.vt = VT_ARRAY | vt;
        into.parray = array;
    }
}

void putLong(ComVariant& into, LONG value) {
    into = ComVariant(value);
}

// Copies the values into a new array that the caller owns; null when memory runs out. With a count
// of 0 the copy is skipped, as `values` may then be null.
SAFEARRAY* longArray(const LONG* values, UINT count) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, count);
    if (!array)
        return nullptr;
    ArrayData<LONG> data(array);
    if (count)
        std::memcpy(data.data(), values, count * sizeof(LONG));
    return array;
}

// Moves the text out without copying it. VariantInit only marks the value empty and frees nothing,
// so the receiver alone owns the BSTR.
BSTR takeText(ComVariant& value) {
    if (value.vt != VT_BSTR)
        return nullptr;
    BSTR text = value.bstrVal;
    VariantInit(&value);
    return text;
}

// --- the object's side ---

// The IDispatch of the interface named by `on` (its IID as text), held by
// `held`: E_NOINTERFACE for an interface that is not known here to derive
// from IDispatch, or that the object does not serve.
HRESULT dispatchOn(IDispatch* object, const ComVariant& on, ComPtr<IUnknown>& held,
                   IDispatch*& dispatch) {
    IID iid{};
    if (on.vt != VT_BSTR || !GuidFromString(on.text(), &iid))
        return E_INVALIDARG;
    const InterfaceDescriptor* descriptor = FindInterface(iid);
    if (!descriptor || !descriptor->toDispatch)
        return E_NOINTERFACE;
    void* typed = nullptr;
    // The pointer comes back typed as the interface `iid`, not as IDispatch, which is why the
    // descriptor has to convert it.
    HRESULT hr = object->QueryInterface(iid, &typed);
    if (FAILED(hr))
        return hr;
    // Takes over the reference QueryInterface added. `dispatch` has none of its own and is valid
    // only as long as `held` is.
    held.attach(static_cast<IUnknown*>(typed));
    dispatch = descriptor->toDispatch(typed);
    return S_OK;
}

HRESULT callGetIds(IDispatch* object, CallFrame& frame) {
    if (frame.values.size() != GetIdsSlotCount ||
        frame.values[SlotNames].vt != (VT_ARRAY | VT_BSTR))
        return E_INVALIDARG;
    ComPtr<IUnknown> held;
    // From here on `object` is the IDispatch of the interface the proxy was called on, kept alive
    // by `held`.
    HRESULT hr = dispatchOn(object, frame.values[SlotIdsOn], held, object);
    if (FAILED(hr))
        return hr;
    ArrayData<BSTR> names(frame.values[SlotNames].parray);
    // Filled beforehand, so that names the object leaves untouched go back as DISPID_UNKNOWN.
    std::vector<DISPID> ids(names.size(), DISPID_UNKNOWN);
    hr = object->GetIDsOfNames(GUID_NULL, names.data(), names.size(), LOCALE_USER_DEFAULT,
                               ids.data());
    // Stored even when the call failed: with two names of which only the first is known, the
    // object may return DISP_E_UNKNOWNNAME and still have set the first id.
    putArray(frame.values[SlotIds], VT_I4, longArray(ids.data(), UINT(ids.size())));
    frame.values[SlotIdsOn].put();
    return hr;
}

HRESULT callInvoke(IDispatch* object, CallFrame& frame) {
    // The id and the flags are read as lVal below without further checks, so their types are
    // settled here.
    if (frame.values.size() != InvokeSlotCount || frame.values[SlotDispId].vt != VT_I4 ||
        frame.values[SlotFlags].vt != VT_I4)
        return E_INVALIDARG;
    ComPtr<IUnknown> held;
    if (HRESULT hr = dispatchOn(object, frame.values[SlotInvokeOn], held, object); FAILED(hr))
        return hr;
    ComVariant& argumentsValue = frame.values[SlotArguments];
    // An argument slot of another type is read as no arguments; the two arrays below are treated
    // alike.
    ArrayData<VARIANT> arguments(
        argumentsValue.vt == (VT_ARRAY | VT_VARIANT) ? argumentsValue.parray : nullptr);
    ComVariant& byRefValue = frame.values[SlotByReference];
    ArrayData<LONG> byReference(byRefValue.vt == (VT_ARRAY | VT_I4) ? byRefValue.parray : nullptr);
    ComVariant& namedValue = frame.values[SlotNamedIds];
    ArrayData<LONG> named(namedValue.vt == (VT_ARRAY | VT_I4) ? namedValue.parray : nullptr);
    // The loop below indexes both arrays with one counter, so their lengths must agree.
    if (byReference.size() != arguments.size())
        return E_INVALIDARG;

    // Arguments the caller gave by reference go by reference to their copies.
    std::vector<VARIANT> passed(arguments.size());
    // With arguments {A, B} and byReference {0, 1}, passed[0] is a plain copy of A's record, while
    // passed[1] points at B inside the frame's array, so what the object writes there travels
    // back. The copies share their contents with the array, which stays the owner; clearing them
    // here would free strings and objects twice.
    for (ULONG i = 0; i < arguments.size(); ++i) {
        if (byReference.data()[i]) {
            VariantInit(&passed[i]);
            passed[i].vt = VT_BYREF | VT_VARIANT;
            passed[i].pvarVal = &arguments.data()[i];
        } else {
            passed[i] = arguments.data()[i];
        }
    }
    DISPPARAMS params{passed.data(), named.data(), UINT(passed.size()), UINT(named.size())};
    EXCEPINFO excepInfo{};
    UINT argError = 0;
    VARIANT result;
    VariantInit(&result);
    HRESULT hr =
        object->Invoke(frame.values[SlotDispId].lVal, GUID_NULL, LOCALE_USER_DEFAULT,
                       WORD(frame.values[SlotFlags].lVal), &params, &result, &excepInfo, &argError);
    // The frame takes over the result and whatever it holds, also after a failure.
    frame.values[SlotResult].attach(&result);
    putLong(frame.values[SlotArgError], LONG(argError));
    if (hr == DISP_E_EXCEPTION) {
        // The function pointer means nothing in another process, so the texts must be filled in on
        // this side.
        if (excepInfo.pfnDeferredFillIn)
            excepInfo.pfnDeferredFillIn(&excepInfo);
        // Gives the BSTR itself to the frame, which frees it. A null text is a valid VT_BSTR, the
        // empty string.
        auto putText = [](ComVariant& into, BSTR text) {
            into.put();
            into.vt = VT_BSTR;
            into.bstrVal = text;
        };
        putText(frame.values[SlotSource], excepInfo.bstrSource);
        putText(frame.values[SlotDescription], excepInfo.bstrDescription);
        putText(frame.values[SlotHelpFile], excepInfo.bstrHelpFile);
        putLong(frame.values[SlotHelpContext], LONG(excepInfo.dwHelpContext));
        // An object reports its error in either scode or wCode, but one slot travels: with scode 0
        // and wCode 1001 the caller finds 1001 in its scode.
        putLong(frame.values[SlotCode], excepInfo.scode ? excepInfo.scode : LONG(excepInfo.wCode));
    }
    // Only the results go back.
    frame.values[SlotDispId].put();
    frame.values[SlotFlags].put();
    frame.values[SlotByReference].put();
    frame.values[SlotNamedIds].put();
    frame.values[SlotInvokeOn].put();
    return hr;
}

// Clears the thread's error object first, so that one found after a failure stems from this call
// and not from an earlier one. GetErrorInfo then moves it from the thread into the frame.
HRESULT callDispatch(void* object, UINT method, CallFrame& frame) {
    auto* dispatch = static_cast<IDispatch*>(object);
    SetErrorInfo(0, nullptr);
    HRESULT hr = method == GetIdsMethod ? callGetIds(dispatch, frame) : callInvoke(dispatch, frame);
    if (FAILED(hr))
        GetErrorInfo(0, frame.errorInfo.put());
    return hr;
}

// Entry 0 is GetIDsOfNames and entry 1 is Invoke, as DispatchMethod numbers them; the count in the
// descriptor below must match the number of entries.
constexpr TableMethodInfo dispatchMethods[] = {
    {DISPATCH_METHOD, DISPID_UNKNOWN, "GetIDsOfNames", GetIdsSlotCount, 0b10, 0,
     [](void* object, CallFrame& frame) { return callDispatch(object, GetIdsMethod, frame); }},
    {DISPATCH_METHOD, DISPID_UNKNOWN, "Invoke", InvokeSlotCount, 0, 0,
     [](void* object, CallFrame& frame) { return callDispatch(object, InvokeMethod, frame); }},
};

const InterfaceDescriptor dispatchDescriptor{
    IID_IDispatch,
    "IDispatch",
    dispatchMethods,
    2,
    nullptr,
    [](void* object) { return object; },
    [](ObjectProxy& owner) -> InterfaceProxyRoot* { return new InterfaceProxy<IDispatch>(owner); },
    [](void* object) { return static_cast<IDispatch*>(object); },
};

// Registers the interface during static initialisation. It has to follow the descriptor, since
// variables of one source file are initialised in order.
const bool dispatchRegistered = (RegisterInterface(dispatchDescriptor), true);

} // namespace

// --- the proxy's side ---

HRESULT ForwardGetIDsOfNames(InterfaceProxyRoot& proxy, REFIID on, LPOLESTR* names, UINT count,
                             DISPID* dispIds) {
    if (!names || !dispIds)
        return E_POINTER;
    SAFEARRAY* nameArray = SafeArrayCreateVector(VT_BSTR, 0, count);
    if (!nameArray)
        return E_OUTOFMEMORY;
    CallFrame frame(GetIdsSlotCount);
    // The frame owns the array before it is filled, so each way out of the function frees it.
    putArray(frame.values[SlotNames], VT_BSTR, nameArray);
    frame.values[SlotIdsOn] = ComVariant(GuidToString(on));
    for (LONG i = 0; i < LONG(count); ++i) {
        ComBstr name(names[i]);
        // The array stores a copy of the text, so `name` may free its own at the end of each
        // round.
        SafeArrayPutElement(nameArray, &i, name.get());
    }
    // Addressed to IDispatch whatever `on` is; the object's side picks the right interface from
    // SlotIdsOn.
    HRESULT hr = proxy.callObject(IID_IDispatch, GetIdsMethod, frame);
    // Set for the failure case too: the caller finds no uninitialised ids when no array, or a
    // shorter one, comes back.
    for (UINT i = 0; i < count; ++i)
        dispIds[i] = DISPID_UNKNOWN;
    if (frame.values[SlotIds].vt == (VT_ARRAY | VT_I4)) {
        ArrayData<LONG> ids(frame.values[SlotIds].parray);
        for (UINT i = 0; i < count && i < ids.size(); ++i)
            dispIds[i] = ids.data()[i];
    }
    return hr;
}

HRESULT ForwardInvoke(InterfaceProxyRoot& proxy, REFIID on, DISPID dispId, WORD flags,
                      DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // Null parameters are treated as a call without arguments.
    if (!params)
        params = &none;
    CallFrame frame(InvokeSlotCount);
    putLong(frame.values[SlotDispId], dispId);
    putLong(frame.values[SlotFlags], flags);
    frame.values[SlotInvokeOn] = ComVariant(GuidToString(on));
    SAFEARRAY* arguments = SafeArrayCreateVector(VT_VARIANT, 0, params->cArgs);
    std::vector<LONG> byReference(params->cArgs);
    putArray(frame.values[SlotArguments], VT_VARIANT, arguments);
    if (!arguments)
        return E_OUTOFMEMORY;
    {
        // In a block of its own, so that access to the array ends before the frame is sent.
        ArrayData<VARIANT> copies(arguments);
        for (UINT i = 0; i < params->cArgs; ++i) {
            // VariantCopyInd follows references, because the caller's pointers are of no use in
            // another process: a VT_BYREF | VT_I4 pointing at 7 travels as VT_I4 with value 7, and
            // the 1 noted here is the only trace that it was a reference.
            byReference[i] = (params->rgvarg[i].vt & VT_BYREF) ? 1 : 0;
            HRESULT hr = VariantCopyInd(&copies.data()[i], &params->rgvarg[i]);
            if (FAILED(hr)) {
                // The index counts as rgvarg does, from the last argument.
                if (argError)
                    *argError = i;
                return hr;
            }
        }
    }
    putArray(frame.values[SlotByReference], VT_I4, longArray(byReference.data(), params->cArgs));
    // Without named arguments the slot stays empty, which the object's side reads as none.
    if (params->cNamedArgs)
        putArray(frame.values[SlotNamedIds], VT_I4,
                 longArray(params->rgdispidNamedArgs, params->cNamedArgs));

    HRESULT hr = proxy.callObject(IID_IDispatch, InvokeMethod, frame);
    if (argError && frame.values[SlotArgError].vt == VT_I4)
        *argError = UINT(frame.values[SlotArgError].lVal);
    if (hr == DISP_E_EXCEPTION && excepInfo) {
        // Clears whatever the caller's record held, including pfnDeferredFillIn, which has already
        // run on the object's side. The texts then move to the caller, who frees them.
        std::memset(excepInfo, 0, sizeof *excepInfo);
        excepInfo->bstrSource = takeText(frame.values[SlotSource]);
        excepInfo->bstrDescription = takeText(frame.values[SlotDescription]);
        excepInfo->bstrHelpFile = takeText(frame.values[SlotHelpFile]);
        if (frame.values[SlotHelpContext].vt == VT_I4)
            excepInfo->dwHelpContext = DWORD(frame.values[SlotHelpContext].lVal);
        if (frame.values[SlotCode].vt == VT_I4)
            excepInfo->scode = frame.values[SlotCode].lVal;
    }
    // After a failure neither the caller's references nor `result` are written.
    if (FAILED(hr))
        return hr;
    if (frame.values[SlotArguments].vt == (VT_ARRAY | VT_VARIANT)) {
        ArrayData<VARIANT> back(frame.values[SlotArguments].parray);
        // Only arguments given by reference are written back. The values returned for the others
        // are ignored, and a shorter array leaves the remaining references unchanged.
        for (UINT i = 0; i < params->cArgs && i < back.size(); ++i)
            if (byReference[i])
                StoreThroughReference(params->rgvarg[i], back.data()[i]);
    }
    if (result) {
        // `result` is taken as uninitialised memory, so its old contents are not freed. Detaching
        // moves the value out of the frame; when the caller passed null, the frame keeps and frees
        // it.
        VariantInit(result);
        frame.values[SlotResult].detach(result);
    }
    return hr;
}
