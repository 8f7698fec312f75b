/*
 * Builds arrays whose header, descriptor and data share one block, and reads, writes, copies and
 * frees their elements by type. SafeArrayCreate lays the block out and zeroes it, and the other
 * functions rely on that layout, so they work only on arrays made here. Reading, storing and deep
 * copying go through one element copy, which decides who owns the result. The lock count in the
 * descriptor is shared by the element functions, copying and direct data access, and destruction
 * is refused until it is back to zero.
 */
#include "platform/com/safearray.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The element type sits in a header just before the SAFEARRAY.
constexpr size_t headerSize = alignof(std::max_align_t);
constexpr ULONG maxLocks = 0xFFFF;

// A size of 0 marks a type that cannot be an element; SafeArrayCreate refuses it.
size_t elementSize(VARTYPE vt) {
    if (size_t size = NumberSizeOf(vt))
        return size;
    switch (vt) {
    case VT_BSTR:
        return sizeof(BSTR);
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return sizeof(IUnknown*);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

USHORT featuresOf(VARTYPE vt) {
    switch (vt) {
    case VT_BSTR:
        return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_DISPATCH:
        return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_UNKNOWN:
        return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_VARIANT:
        return FADF_HAVEVARTYPE | FADF_VARIANT;
    default:
        return FADF_HAVEVARTYPE;
    }
}

// Reads memory in front of the descriptor, which exists only in blocks laid out by
// SafeArrayCreate.
VARTYPE& vartypeOf(SAFEARRAY* array) {
    return *reinterpret_cast<VARTYPE*>(reinterpret_cast<char*>(array) - headerSize);
}

// Bounds are stored in reverse: with two dimensions, dimension 1 is rgsabound[1] and dimension 2
// is rgsabound[0]. `dim` is not checked here.
SAFEARRAYBOUND& boundOf(SAFEARRAY* array, UINT dim) {
    return array->rgsabound[array->cDims - dim];
}

// Sets `bound` only when it returns S_OK.
HRESULT checkedBound(SAFEARRAY* array, UINT dim, const LONG* out, const SAFEARRAYBOUND*& bound) {
    if (!array || !out)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    bound = &boundOf(array, dim);
    return S_OK;
}

// The field stays a plain ULONG in the public struct, so once an array is shared each access to
// the count must go through this.
std::atomic_ref<ULONG> locksOf(SAFEARRAY* array) {
    return std::atomic_ref<ULONG>(array->cLocks);
}

size_t descriptorSize(UINT dims) {
    // The struct already declares one bound, so sizeof would count it twice.
    return offsetof(SAFEARRAY, rgsabound) + dims * sizeof(SAFEARRAYBOUND);
}

// Where the data starts in a block made by SafeArrayCreate.
size_t dataOffsetOf(UINT dims) {
    constexpr size_t align = alignof(std::max_align_t);
    // Rounds up so that the data suits any element type. With 8-byte pointers and an alignment of
    // 16, two dimensions take 16 + 24 + 16 = 56 bytes, so the data starts at 64.
    return (headerSize + descriptorSize(dims) + align - 1) / align * align;
}

// The data lies in the same block.
void freeArray(SAFEARRAY* array) {
    std::free(reinterpret_cast<char*>(array) - headerSize);
}

// Frees what the elements own, before their block goes.
void freeElements(SAFEARRAY* array) {
    VARTYPE vt = vartypeOf(array);
    // Numbers own nothing.
    if (vt != VT_BSTR && vt != VT_UNKNOWN && vt != VT_DISPATCH && vt != VT_VARIANT)
        return;
    ULONG count = SafeArrayElementCount(array);
    for (ULONG i = 0; i < count; ++i) {
        // Widened before multiplying, so that the offset is computed in size_t.
        void* cell = static_cast<char*>(array->pvData) + size_t(i) * array->cbElements;
        if (vt == VT_BSTR)
            SysFreeString(*static_cast<BSTR*>(cell));
        else if ((vt == VT_UNKNOWN || vt == VT_DISPATCH) && *static_cast<IUnknown**>(cell))
            (*static_cast<IUnknown**>(cell))->Release();
        else if (vt == VT_VARIANT)
            VariantClear(static_cast<VARIANT*>(cell));
    }
}

// The element at `indices`, or null when an index is out of bounds.
void* cellAt(SAFEARRAY* array, const LONG* indices) {
    size_t offset = 0;
    size_t stride = 1;
    for (UINT dim = 1; dim <= array->cDims; ++dim) {
        const SAFEARRAYBOUND& b = boundOf(array, dim);
        // In 64 bits, because an index near the top of LONG minus a negative lower bound would
        // overflow 32.
        int64_t index = int64_t(indices[dim - 1]) - b.lLbound;
        if (index < 0 || index >= int64_t(b.cElements))
            return nullptr;
        // Dimension 1 has stride 1. With 2 elements from 1 and 3 from 10, the indices (2, 11) give
        // 1 * 1 + 1 * 2, which is cell 3.
        offset += size_t(index) * stride;
        stride *= b.cElements;
    }
    return static_cast<char*>(array->pvData) + offset * array->cbElements;
}

// Copies one element from `from` into the empty (zeroed) cell `to`.
HRESULT copyElement(VARTYPE vt, void* to, const void* from, size_t size) {
    switch (vt) {
    case VT_BSTR: {
        BSTR text = *static_cast<const BSTR*>(from);
        BSTR copy = CopyBstr(text);
        // A null string is a valid value and stays null; only a lost copy of a real one is a
        // failure.
        if (text && !copy)
            return E_OUTOFMEMORY;
        *static_cast<BSTR*>(to) = copy;
        return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        IUnknown* p = *static_cast<IUnknown* const*>(from);
        if (p)
            p->AddRef();
        *static_cast<IUnknown**>(to) = p;
        return S_OK;
    }
    case VT_VARIANT:
        // VariantCopy clears its target first, so the target must already be a valid VARIANT; a
        // zeroed cell is VT_EMPTY.
        return VariantCopy(static_cast<VARIANT*>(to), static_cast<const VARIANT*>(from));
    default:
        std::memcpy(to, from, size);
        return S_OK;
    }
}

// Keeps the array locked while one element is read or written.
class ElementLock {
public:
    // This is a count, not a mutex: it holds off SafeArrayDestroy, but several holders may be
    // inside at once.
    explicit ElementLock(SAFEARRAY* array) : array_(array) { locksOf(array_).fetch_add(1); }
    ~ElementLock() { locksOf(array_).fetch_sub(1); }
    ElementLock(const ElementLock&) = delete;
    ElementLock& operator=(const ElementLock&) = delete;

private:
    SAFEARRAY* array_;
};

} // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
    size_t size = elementSize(vt);
    // cDims is a USHORT, so more dimensions than it can hold are refused.
    if (size == 0 || dims == 0 || dims > std::numeric_limits<USHORT>::max() || !bounds)
        return nullptr;
    size_t count = 1;
    for (UINT i = 0; i < dims; ++i) {
        // The upper bound must fit a LONG: 0x7FFFFFF0 with 16 elements ends exactly at 0x7FFFFFFF,
        // and a 17th is refused.
        if (int64_t(bounds[i].lLbound) + int64_t(bounds[i].cElements) - 1 >
            std::numeric_limits<LONG>::max())
            return nullptr;
        // Dividing instead of multiplying keeps the test itself from overflowing. For 4-byte
        // elements in 40000 by 40000, the second round finds 40000 above 1073741823 / 40000 =
        // 26843 and refuses. An empty dimension skips the division by zero and makes the count 0.
        if (bounds[i].cElements &&
            count > std::numeric_limits<ULONG>::max() / size / bounds[i].cElements)
            return nullptr;
        count *= bounds[i].cElements;
    }
    // Descriptor and data in one block: one allocation, one free. Not
    // calloc's: that skips the thread's cache of freed blocks and takes the
    // allocator's lock every time. (Zeroed in two parts, which the compiler
    // does not turn back into calloc.)
    const size_t dataOffset = dataOffsetOf(dims);
    auto* block = static_cast<char*>(std::malloc(dataOffset + count * size));
    if (!block)
        return nullptr;
    std::memset(block, 0, dataOffset);
    // Zeroed cells are null pointers or VT_EMPTY, so freeElements can run over elements that were
    // never stored.
    std::memset(block + dataOffset, 0, count * size);
    void* data = block + dataOffset;
    *reinterpret_cast<VARTYPE*>(block) = vt;
    auto* array = reinterpret_cast<SAFEARRAY*>(block + headerSize);
    array->cDims = USHORT(dims);
    array->fFeatures = featuresOf(vt);
    array->cbElements = ULONG(size);
    array->cLocks = 0;
    array->pvData = data;
    for (UINT i = 0; i < dims; ++i)
        boundOf(array, i + 1) = bounds[i];
    return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
    SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (!array)
        return S_OK;
    // Checked before anything is freed, so a refused array stays whole and can be destroyed after
    // the last unaccess.
    if (locksOf(array).load() > 0)
        return DISP_E_ARRAYISLOCKED;
    freeElements(array);
    freeArray(array);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy) {
    if (!copy)
        return E_INVALIDARG;
    *copy = nullptr;
    if (!array)
        return S_OK;
    VARTYPE vt = vartypeOf(array);
    std::vector<SAFEARRAYBOUND> bounds;
    // Collected from dimension 1 up, the order SafeArrayCreate expects, not the stored one.
    for (UINT dim = 1; dim <= array->cDims; ++dim)
        bounds.push_back(boundOf(array, dim));
    SAFEARRAY* result = SafeArrayCreate(vt, array->cDims, bounds.data());
    if (!result)
        return E_OUTOFMEMORY;
    ElementLock lock(array);
    ULONG count = SafeArrayElementCount(array);
    for (ULONG i = 0; i < count; ++i) {
        size_t offset = size_t(i) * array->cbElements;
        // Both arrays have the same bounds, so equal offsets mean equal indices.
        HRESULT hr = copyElement(vt, static_cast<char*>(result->pvData) + offset,
                                 static_cast<char*>(array->pvData) + offset, array->cbElements);
        if (FAILED(hr)) {
            // Cells not reached yet are still zero, so this frees only what was copied.
            SafeArrayDestroy(result);
            return hr;
        }
    }
    *copy = result;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) {
    return array ? array->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* array) {
    return array ? array->cbElements : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
    if (!array || !vt)
        return E_INVALIDARG;
    *vt = vartypeOf(array);
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound) {
    const SAFEARRAYBOUND* b = nullptr;
    HRESULT hr = checkedBound(array, dim, bound, b);
    if (SUCCEEDED(hr))
        *bound = b->lLbound;
    return hr;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound) {
    const SAFEARRAYBOUND* b = nullptr;
    HRESULT hr = checkedBound(array, dim, bound, b);
    // An empty array ends one below its start: lower bound 5 with 0 elements gives 4.
    if (SUCCEEDED(hr))
        *bound = LONG(int64_t(b->lLbound) + int64_t(b->cElements) - 1);
    return hr;
}

ULONG SafeArrayElementCount(const SAFEARRAY* array) {
    if (!array)
        return 0;
    // The product fits a ULONG because SafeArrayCreate limits even the size in bytes to that
    // range.
    ULONG count = 1;
    for (UINT i = 0; i < array->cDims; ++i)
        count *= array->rgsabound[i].cElements;
    return count;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* element) {
    if (!array || !indices || !element)
        return E_INVALIDARG;
    ElementLock lock(array);
    void* cell = cellAt(array, indices);
    if (!cell)
        return DISP_E_BADINDEX;
    VARTYPE vt = vartypeOf(array);
    // The caller's memory may be uninitialised, and VariantCopy would try to clear it. An old
    // value in it is therefore dropped without being freed, so the caller must clear it first.
    if (vt == VT_VARIANT)
        VariantInit(static_cast<VARIANT*>(element));
    return copyElement(vt, element, cell, array->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, void* element) {
    if (!array || !indices)
        return E_INVALIDARG;
    VARTYPE vt = vartypeOf(array);
    // A BSTR or interface element is passed as the pointer itself.
    bool byValue = vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH;
    // A null BSTR or interface pointer is a value to store; for other types null means a missing
    // address.
    if (!byValue && !element)
        return E_INVALIDARG;
    ElementLock lock(array);
    void* cell = cellAt(array, indices);
    if (!cell)
        return DISP_E_BADINDEX;
    if (vt == VT_VARIANT)
        return VariantCopy(static_cast<VARIANT*>(cell), static_cast<const VARIANT*>(element));
    // The new value is made before the old one is freed. A failed copy leaves the cell as it was,
    // and storing the interface pointer already in the cell cannot drop its last reference in
    // between.
    std::byte fresh[sizeof(VARIANT)] = {};
    // copyElement wants the address of the pointer, which for these types is the address of the
    // parameter itself.
    HRESULT hr = copyElement(vt, fresh, byValue ? &element : element, array->cbElements);
    if (FAILED(hr))
        return hr;
    if (vt == VT_BSTR)
        SysFreeString(*static_cast<BSTR*>(cell));
    else if (byValue && *static_cast<IUnknown**>(cell))
        (*static_cast<IUnknown**>(cell))->Release();
    // The cell takes over what `fresh` owns, so nothing is released here.
    std::memcpy(cell, fresh, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (!array || !data)
        return E_INVALIDARG;
    ULONG locks = locksOf(array).load();
    // A failed exchange reloads `locks`, so the limit is tested again on each round.
    do {
        if (locks >= maxLocks)
            return E_UNEXPECTED;
    } while (!locksOf(array).compare_exchange_weak(locks, locks + 1));
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
    if (!array)
        return E_INVALIDARG;
    ULONG locks = locksOf(array).load();
    do {
        // Going below zero would wrap to the largest ULONG and leave the array locked.
        if (locks == 0)
            return E_UNEXPECTED;
    } while (!locksOf(array).compare_exchange_weak(locks, locks - 1));
    return S_OK;
}
