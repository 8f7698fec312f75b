#pragma once
// How the editor's panes give their text to the clipboard and to drags: the
// separator between two sentences becomes a line end, as the rows show it,
// unless the sentence already ends with one.

#include "platform/led/flavorpackageexternalizer.h"

class TAFlavorPackageExternalizer : public FlavorPackageExternalizer {
public:
    using FlavorPackageExternalizer::FlavorPackageExternalizer;

protected:
    std::u16string TextOf(size_t from, size_t to) const override;
};
