/*
 * Turns a late-bound call into a call through an interface's method table. DispatchInvoke picks an
 * entry with findMethod, copies the arguments into a CallFrame in declaration order, runs the
 * entry and then moves [out] values back with StoreThroughReference. When the method fails, no
 * [out] value is stored, and the frame's error object goes either into EXCEPINFO or to the
 * thread's slot. Name lookup and method lookup both walk from the given descriptor through its
 * bases, so the entry met first wins a tie.
 */
#include "platform/com/dispatchinvoke.h"

#include "platform/com/safearray.h"

#include <cstring>

namespace {

bool sameNameIgnoringCase(LPCOLESTR wide, const char* narrow) {
    auto lower = [](char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    for (; *wide && *narrow; ++wide, ++narrow)
        if (lower(*wide) != lower(char32_t(static_cast<unsigned char>(*narrow))))
            return false;
    // The loop stops at the end of the shorter name, so both must have ended here: "Get" does not
    // match "GetId".
    return *wide == 0 && *narrow == 0;
}

// How well a table entry answers the flags of a call: 0 not at all.
int matchOf(const TableMethodInfo& method, WORD flags) {
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
        return method.kind == DISPATCH_PROPERTYPUT ? 2 : 0;
    if (method.kind == DISPATCH_PROPERTYPUT)
        return 0;
    if (flags & DISPATCH_METHOD && method.kind == DISPATCH_METHOD)
        return 2;
    if (flags & DISPATCH_PROPERTYGET && method.kind == DISPATCH_PROPERTYGET)
        return 2;
    // A method called as a property get, or the reverse, still matches, but weakly: an exact entry
    // met later, even in a base, replaces it.
    return 1;
}

struct FoundMethod {
    const TableMethodInfo* method = nullptr;
    void* object = nullptr;
};

FoundMethod findMethod(const InterfaceDescriptor& descriptor, void* object, DISPID dispId,
                       WORD flags) {
    FoundMethod best;
    int bestMatch = 0;
    for (const InterfaceDescriptor* d = &descriptor; d; d = d->base) {
        for (size_t i = 0; i < d->methodCount; ++i) {
            const TableMethodInfo& m = d->methods[i];
            int match = m.dispId == dispId ? matchOf(m, flags) : 0;
            if (match > bestMatch) {
                best = {&m, object};
                bestMatch = match;
            }
        }
        // The pointer moves along with the descriptor, so an entry found in a base is called on
        // that base's own pointer.
        object = d->toBase(object);
    }
    return best;
}

bool isPointer(const TableMethodInfo& method, UINT k) {
    // Bit k stands for parameter k, counted from 0 in declaration order.
    return method.pointerParameters >> k & 1;
}
bool isInOut(const TableMethodInfo& method, UINT k) {
    return method.inOutParameters >> k & 1;
}

// Frees what a VT_BYREF reference points to before a new value is stored.
void clearReferenced(const VARIANT& ref) {
    VARTYPE vt = ref.vt & ~VT_BYREF;
    if (vt & VT_ARRAY) {
        SafeArrayDestroy(*ref.pparray);
        *ref.pparray = nullptr;
    } else if (vt == VT_BSTR) {
        SysFreeString(*ref.pbstrVal);
        *ref.pbstrVal = nullptr;
    } else if ((vt == VT_UNKNOWN || vt == VT_DISPATCH) && *ref.ppunkVal) {
        (*ref.ppunkVal)->Release();
        *ref.ppunkVal = nullptr;
    }
}

} // namespace

HRESULT StoreThroughReference(const VARIANT& ref, VARIANT& value) {
    VARTYPE vt = ref.vt & ~VT_BYREF;
    if (!ref.byref)
        return E_INVALIDARG;
    if (vt == VT_VARIANT)
        return VariantCopy(ref.pvarVal, &value);
    if (value.vt != vt) {
        HRESULT hr = VariantChangeType(&value, &value, 0, vt);
        if (FAILED(hr))
            return hr;
    }
    // The old value is freed only after the conversion has succeeded, so a failed one leaves the
    // caller's variable as it was.
    clearReferenced(ref);
    // Every value type's field sits at the start of the union, so one copy
    // of the value's size serves them all; ownership moves to the reference.
    size_t size = NumberSizeOf(vt) ? NumberSizeOf(vt) : sizeof(void*);
    std::memcpy(ref.byref, &value.lVal, size);
    // Reset without clearing: a string, array or object now belongs to the reference, and
    // VariantClear would release it there.
    VariantInit(&value);
    return S_OK;
}

void FillExcepInfo(IErrorInfo* errorInfo, HRESULT hr, EXCEPINFO* excepInfo) {
    std::memset(excepInfo, 0, sizeof *excepInfo);
    excepInfo->scode = hr;
    if (!errorInfo)
        return;
    errorInfo->GetSource(&excepInfo->bstrSource);
    errorInfo->GetDescription(&excepInfo->bstrDescription);
    errorInfo->GetHelpFile(&excepInfo->bstrHelpFile);
    errorInfo->GetHelpContext(&excepInfo->dwHelpContext);
}

HRESULT DispatchGetIDsOfNames(const InterfaceDescriptor& descriptor, LPOLESTR* names, UINT count,
                              DISPID* dispIds) {
    if (!names || !dispIds)
        return E_POINTER;
    for (UINT i = 0; i < count; ++i)
        dispIds[i] = DISPID_UNKNOWN;
    if (count == 0)
        return S_OK;
    for (const InterfaceDescriptor* d = &descriptor; d; d = d->base)
        for (size_t i = 0; i < d->methodCount && dispIds[0] == DISPID_UNKNOWN; ++i)
            if (names[0] && sameNameIgnoringCase(names[0], d->methods[i].name))
                dispIds[0] = d->methods[i].dispId;
    // With several names the call fails even if the first was found, but dispIds[0] still holds
    // its id.
    return dispIds[0] == DISPID_UNKNOWN || count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT DispatchInvoke(const InterfaceDescriptor& descriptor, void* object, DISPID dispId,
                       WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                       UINT* argError) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params)
        params = &none;
    FoundMethod found = findMethod(descriptor, object, dispId, flags);
    if (!found.method)
        return DISP_E_MEMBERNOTFOUND;
    const TableMethodInfo& method = *found.method;
    bool isPut = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    // The one named argument accepted is the value of a property put. It is already counted in
    // cArgs and sits in rgvarg[0], so it becomes the last parameter.
    if (params->cNamedArgs > 0 && !(isPut && params->cNamedArgs == 1 && params->rgdispidNamedArgs &&
                                    params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT))
        return DISP_E_NONAMEDARGS;

    UINT given = params->cArgs;
    bool retval = false;
    // The caller may leave out a trailing pointer parameter. With arity 3 and 2 arguments,
    // parameter 2 must be a pointer, and frame.values[2] then supplies the result.
    if (given + 1 == method.arity && isPointer(method, given))
        retval = true;
    else if (given != method.arity)
        return DISP_E_BADPARAMCOUNT;

    // rgvarg holds the last argument first.
    auto argumentAt = [&](UINT k) -> VARIANT& { return params->rgvarg[given - 1 - k]; };
    CallFrame frame(method.arity);
    for (UINT k = 0; k < given; ++k) {
        VARIANT& argument = argumentAt(k);
        bool byRef = argument.vt & VT_BYREF;
        // A pointer parameter takes input only when it is in/out and the caller passed a
        // reference; otherwise its slot stays as the frame made it.
        if (isPointer(method, k) && !(byRef && isInOut(method, k)))
            continue;
        HRESULT hr = VariantCopyInd(&frame.values[k], &argument);
        if (FAILED(hr)) {
            if (argError)
                *argError = given - 1 - k;
            return hr;
        }
    }

    HRESULT hr = method.call(found.object, frame);
    if (FAILED(hr)) {
        // The position reported is an index into rgvarg, which runs backwards: with 3 arguments,
        // parameter 0 is reported as 2. The range check keeps an omitted result parameter from
        // being reported.
        if (hr == DISP_E_TYPEMISMATCH && argError && frame.badArgument < given)
            *argError = given - 1 - frame.badArgument;
        if (frame.errorInfo && excepInfo) {
            FillExcepInfo(frame.errorInfo.get(), hr, excepInfo);
            return DISP_E_EXCEPTION;
        }
        // Without an EXCEPINFO to fill, the error object is left for GetErrorInfo and the method's
        // own code is returned. A frame without one empties the thread's slot, so no older error
        // is taken for this one.
        SetErrorInfo(0, frame.errorInfo.get());
        return hr;
    }
    for (UINT k = 0; k < given; ++k) {
        VARIANT& argument = argumentAt(k);
        if (isPointer(method, k) && (argument.vt & VT_BYREF)) {
            HRESULT stored = StoreThroughReference(argument, frame.values[k]);
            if (FAILED(stored)) {
                if (argError)
                    *argError = given - 1 - k;
                return stored;
            }
        }
    }
    // A call without a result parameter still leaves the caller an empty VARIANT.
    if (result) {
        VariantInit(result);
        if (retval)
            VariantMove(result, &frame.values[given]);
    }
    return hr;
}
