#pragma once
// Writes a range of a text store into a flavor package: the UTF-16 form and
// the 8-bit form in the ANSI code page.

#include "platform/led/flavorpackage.h"

#include <string>

class ChunkedArrayTextStore;

class FlavorPackageExternalizer {
public:
    explicit FlavorPackageExternalizer(const ChunkedArrayTextStore& store) : fStore(store) {}
    virtual ~FlavorPackageExternalizer() = default;

    virtual void ExternalizeFlavors(WriterFlavorPackage& package, size_t from, size_t to);

protected:
    // The text the flavors carry for the range.
    virtual std::u16string TextOf(size_t from, size_t to) const;

private:
    const ChunkedArrayTextStore& fStore;
};
