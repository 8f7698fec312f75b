#pragma once
// Data offered in several forms at once (the clipboard, a drag): a reader
// asks which forms are there and reads one; a writer adds every form it can
// make. The forms are the clipboard formats the suite's programs exchange:
// UTF-16 text and 8-bit text in a code page.
//
// On this desktop the UTF-16 form travels as UTF-8 "text/plain" (what other
// programs offer and read); the 8-bit form keeps its bytes under a type of
// its own, which only the suite's programs write.

#include "platform/win/wintypes.h"

#include <optional>
#include <string>

class QMimeData;

using FlavorType = UINT;
constexpr FlavorType kTEXTClipFormat = 1;         // CF_TEXT
constexpr FlavorType kUNICODETEXTClipFormat = 13; // CF_UNICODETEXT

// The type the 8-bit form travels under.
extern const char* const kEightBitTextMimeType;

class ReaderFlavorPackage {
public:
    virtual ~ReaderFlavorPackage() = default;
    virtual bool GetFlavorAvailable(FlavorType flavor) const = 0;
    // The bytes of a form (UTF-16 little-endian for the Unicode form); none
    // when it is not offered.
    virtual std::optional<std::string> ReadFlavorData(FlavorType flavor) const = 0;
};

class WriterFlavorPackage {
public:
    virtual ~WriterFlavorPackage() = default;
    virtual void AddFlavorData(FlavorType flavor, const std::string& bytes) = 0;
};

// Either side over Qt's MIME data (a drag's, a drop's, the clipboard's).
class MimeDataReaderFlavorPackage : public ReaderFlavorPackage {
public:
    explicit MimeDataReaderFlavorPackage(const QMimeData* data) : fData(data) {}
    bool GetFlavorAvailable(FlavorType flavor) const override;
    std::optional<std::string> ReadFlavorData(FlavorType flavor) const override;

private:
    const QMimeData* fData;
};

class MimeDataWriterFlavorPackage : public WriterFlavorPackage {
public:
    explicit MimeDataWriterFlavorPackage(QMimeData* data) : fData(data) {}
    void AddFlavorData(FlavorType flavor, const std::string& bytes) override;

private:
    QMimeData* fData;
};

// What the clipboard offers now.
class ReaderClipboardFlavorPackage : public MimeDataReaderFlavorPackage {
public:
    ReaderClipboardFlavorPackage();
};

// Collects the forms, and puts them on the clipboard at once with Commit.
class WriterClipboardFlavorPackage : public MimeDataWriterFlavorPackage {
public:
    WriterClipboardFlavorPackage();
    ~WriterClipboardFlavorPackage() override;
    // Nothing may be added afterwards.
    void Commit();

private:
    explicit WriterClipboardFlavorPackage(QMimeData* pending);
    QMimeData* fPending;
};
