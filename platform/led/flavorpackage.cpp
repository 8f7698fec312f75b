/*
 * Moves text between byte strings and Qt's MIME data, with the flavor number choosing the MIME
 * call on either side. A reader checks availability before it reads, so a missing form comes back
 * as none. The clipboard writer gathers its forms in a QMimeData of its own, and Commit hands that
 * object over, so the clipboard changes once with all forms in it.
 */
#include "platform/led/flavorpackage.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

const char* const kEightBitTextMimeType = "application/x-quorin-8bit-text";

bool MimeDataReaderFlavorPackage::GetFlavorAvailable(FlavorType flavor) const {
    if (fData == nullptr) {
        return false;
    }
    switch (flavor) {
    case kUNICODETEXTClipFormat:
        return fData->hasText();
    case kTEXTClipFormat:
        return fData->hasFormat(kEightBitTextMimeType);
    default:
        return false;
    }
}

std::optional<std::string> MimeDataReaderFlavorPackage::ReadFlavorData(FlavorType flavor) const {
    if (!GetFlavorAvailable(flavor)) {
        return std::nullopt;
    }
    if (flavor == kUNICODETEXTClipFormat) {
        const QString text = fData->text();
        // The size is in bytes and leaves out QString's terminating zero: "ab" gives 4 bytes.
        return std::string(reinterpret_cast<const char*>(text.utf16()),
                           size_t(text.size()) * sizeof(char16_t));
    }
    const QByteArray bytes = fData->data(kEightBitTextMimeType);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

void MimeDataWriterFlavorPackage::AddFlavorData(FlavorType flavor, const std::string& bytes) {
    if (flavor == kUNICODETEXTClipFormat) {
        // The division drops an odd last byte: 5 bytes give 2 units.
        fData->setText(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()),
                                          qsizetype(bytes.size() / sizeof(char16_t))));
    } else if (flavor == kTEXTClipFormat) {
        fData->setData(kEightBitTextMimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
}

ReaderClipboardFlavorPackage::ReaderClipboardFlavorPackage()
    : MimeDataReaderFlavorPackage(QGuiApplication::clipboard()->mimeData()) {}

WriterClipboardFlavorPackage::WriterClipboardFlavorPackage()
    : WriterClipboardFlavorPackage(new QMimeData) {}

// A separate constructor takes the pointer so that the base class, built first, and fPending share
// the one allocation.
WriterClipboardFlavorPackage::WriterClipboardFlavorPackage(QMimeData* pending)
    : MimeDataWriterFlavorPackage(pending), fPending(pending) {}

WriterClipboardFlavorPackage::~WriterClipboardFlavorPackage() {
    // Frees forms that were never committed; after Commit the pointer is null and this does
    // nothing.
    delete fPending;
}

void WriterClipboardFlavorPackage::Commit() {
    if (fPending != nullptr) {
        QGuiApplication::clipboard()->setMimeData(fPending); // the clipboard takes it
        fPending = nullptr;
    }
}
