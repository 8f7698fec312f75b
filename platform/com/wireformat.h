#pragma once
// The bytes that carry calls between processes: numbers in this machine's
// order, BSTRs with their byte length, VARIANTs with SAFEARRAYs of any
// dimensions, and interface pointers as object references that the two
// sides turn into exported objects and proxies. Reading checks every length
// and type against what is left, so a malformed message gives an error,
// never a crash.

#include "platform/com/callframe.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <string>

// How an interface pointer is written: kind and id of an object reference.
struct ObjectReference {
    enum Kind : uint8_t {
        Null = 0,
        // An object the sender exports to the recipient.
        SenderObject = 1,
        // One of the recipient's own exported objects, coming back.
        RecipientObject = 2,
    };
    Kind kind = Null;
    uint64_t id = 0;
};

class WireWriter {
public:
    // Turns an interface pointer into a reference (exporting it as needed).
    using Exporter = std::function<HRESULT(IUnknown* object, ObjectReference& reference)>;

    explicit WireWriter(Exporter exporter = {}) : exporter_(std::move(exporter)) {}

    void putUint8(uint8_t value) { putRaw(&value, sizeof value); }
    void putInt32(int32_t value) { putRaw(&value, sizeof value); }
    void putUint32(uint32_t value) { putRaw(&value, sizeof value); }
    void putUint64(uint64_t value) { putRaw(&value, sizeof value); }
    void putGuid(const GUID& guid) { putRaw(&guid, sizeof guid); }
    void putBstr(BSTR text);
    HRESULT putVariant(const VARIANT& value);
    HRESULT putInterface(IUnknown* object);
    // The values, then the error information.
    HRESULT putFrame(const CallFrame& frame);

    const QByteArray& bytes() const { return bytes_; }

private:
    void putRaw(const void* data, size_t size);
    HRESULT putArray(SAFEARRAY* array, VARTYPE elements);
    HRESULT putErrorInfo(IErrorInfo* errorInfo);

    QByteArray bytes_;
    Exporter exporter_;
    int depth_ = 0;
};

class WireReader {
public:
    // Turns a reference into an interface pointer (a proxy or an object of ours).
    using Importer = std::function<HRESULT(const ObjectReference& reference, IUnknown** object)>;

    WireReader(const QByteArray& bytes, Importer importer = {})
        : bytes_(bytes), importer_(std::move(importer)) {}

    bool getUint8(uint8_t& value) { return getRaw(&value, sizeof value); }
    bool getInt32(int32_t& value) { return getRaw(&value, sizeof value); }
    bool getUint32(uint32_t& value) { return getRaw(&value, sizeof value); }
    bool getUint64(uint64_t& value) { return getRaw(&value, sizeof value); }
    bool getGuid(GUID& guid) { return getRaw(&guid, sizeof guid); }
    HRESULT getBstr(BSTR& text);
    // `value` must be empty; it is left empty on failure.
    HRESULT getVariant(VARIANT& value);
    HRESULT getInterface(IUnknown** object);
    // The object's IDispatch, as a VT_DISPATCH value holds it.
    HRESULT getDispatch(IUnknown** object);
    HRESULT getFrame(CallFrame& frame);
    bool atEnd() const { return position_ == size_t(bytes_.size()); }

private:
    bool getRaw(void* data, size_t size);
    HRESULT getArray(VARTYPE elements, SAFEARRAY** array);
    HRESULT getErrorInfo(ComPtr<IErrorInfo>& errorInfo);

    const QByteArray& bytes_;
    size_t position_ = 0;
    Importer importer_;
    int depth_ = 0;
};

// RPC_E_INVALID_DATA: what a malformed message gives.
constexpr HRESULT RPC_E_INVALID_DATA = MakeHResult(0x8001010F);
