#pragma once
// The binding of the PDF text library, which the editor loads at run time.
// Where the library or one of its four functions is missing, the editor
// works without PDF support.

#include "platform/pdf/pdfdll.h"

#include <string>

class CPDFImporter {
public:
    CPDFImporter() = default;
    // Frees the library when it is loaded.
    virtual ~CPDFImporter();
    CPDFImporter(const CPDFImporter&) = delete;
    CPDFImporter& operator=(const CPDFImporter&) = delete;

    // True when the library (at PdfLibraryPath) and all four functions are
    // there; a library lacking one is freed again. Loads once.
    bool Load();
    bool IsLoaded() const { return module_ != nullptr; }

    // Set while the library is loaded. Read pages through PdfReading
    // (pdfreading.h), which keeps the calling order the library needs.
    InitPdfReadingFunction InitPdfReading = nullptr;
    EndPdfReadingFunction EndPdfReading = nullptr;
    GetPageTextFunction GetPageText = nullptr;
    Free_GetPageTextFunction Free_GetPageText = nullptr;

private:
    void clear();

    void* module_ = nullptr;
};

// Where the library is loaded from: the file that the setting
// QN_PDF_LIBRARY names, else "pdfdll.so" beside the program, else that name
// by the system's search for libraries.
std::string PdfLibraryPath();

// The program's importer: null unless StartPdfImporter could load the library.
CPDFImporter* ThePdfImporter();
// At start-up: makes the importer and keeps it only when its library loads.
void StartPdfImporter();
// At exit: deletes the importer, which frees its library.
void EndPdfImporter();
