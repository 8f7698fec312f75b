#pragma once
// Takes text in from a flavor package (a paste, a drop): the UTF-16 form
// when it is offered, else the 8-bit form read in the internaliser's code
// page, where bytes that begin with 0xFF 0xFE carry UTF-16 after that mark.
// Line ends come out as line feeds.

#include "platform/led/flavorpackage.h"

#include <optional>
#include <string>

class FlavorPackageInternalizer {
public:
    // Code page 0 is the ANSI code page.
    explicit FlavorPackageInternalizer(UINT codePage = 0) : fCodePage(codePage) {}
    virtual ~FlavorPackageInternalizer() = default;

    UINT GetCodePage() const { return fCodePage; }
    void SetCodePage(UINT codePage) { fCodePage = codePage; }

    bool CanInternalize(const ReaderFlavorPackage& package) const;
    // The text, or none when no form of text is offered or it cannot be read.
    virtual std::optional<std::u16string> InternalizeBestFlavor(const ReaderFlavorPackage& package);

protected:
    virtual std::optional<std::u16string> InternalizeFlavor_TEXT(const std::string& bytes);
    virtual std::optional<std::u16string> InternalizeFlavor_UNICODETEXT(const std::string& bytes);

private:
    UINT fCodePage;
};
