/*
 * Declares a COM enumerator that holds references to its objects, so they live at least as long as
 * it does.
 */
#pragma once
// An enumeration over a fixed list of objects.

#include "platform/browser/olecontainer.h"
#include "platform/com/comobject.h"

#include <vector>

class UnknownList : public ComObject<IEnumUnknown> {
public:
    // Clone passes its current position here, so the copy continues from the same place.
    explicit UnknownList(std::vector<ComPtr<IUnknown>> objects, size_t position = 0)
        : objects_(std::move(objects)), position_(position) {}

    HRESULT Next(ULONG count, IUnknown** objects, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumUnknown** copy) override;

private:
    std::vector<ComPtr<IUnknown>> objects_;
    size_t position_;
};
