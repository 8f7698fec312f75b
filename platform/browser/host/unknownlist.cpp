/*
 * Hands out a fixed list's objects from a position that Next and Skip advance and Reset returns to
 * the start.
 */
#include "platform/browser/host/unknownlist.h"

HRESULT UnknownList::Next(ULONG count, IUnknown** objects, ULONG* fetched) {
    if (!objects || (count > 1 && !fetched))
        return E_POINTER;
    ULONG given = 0;
    // Each pointer is detached with its own reference, which the caller must release.
    while (given < count && position_ < objects_.size())
        objects[given++] = ComPtr<IUnknown>(objects_[position_++]).detach();
    if (fetched)
        *fetched = given;
    return given == count ? S_OK : S_FALSE;
}

HRESULT UnknownList::Skip(ULONG count) {
    // Comparing with what is left avoids adding a huge count to the position.
    size_t left = objects_.size() - position_;
    position_ += std::min<size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
}

HRESULT UnknownList::Reset() {
    position_ = 0;
    return S_OK;
}

HRESULT UnknownList::Clone(IEnumUnknown** copy) {
    if (!copy)
        return E_POINTER;
    *copy = MakeComObject<UnknownList>(objects_, position_).detach();
    return S_OK;
}
