/*
 * Opens the PDF library at run time, finds its functions by name and holds the one importer the
 * program shares. StartPdfImporter puts an importer in place after its Load has succeeded, so a
 * non-null ThePdfImporter has its function pointers set. That pointer must not be used once
 * EndPdfImporter has run.
 */
#include "editor/document/cpdfimporter.h"

#include "platform/win/module.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <memory>

namespace {

constexpr const char* kLibraryName = "pdfdll.so";

std::unique_ptr<CPDFImporter>& theImporter() {
    static std::unique_ptr<CPDFImporter> importer;
    return importer;
}

template <class Function> Function lookUp(void* module, const char* name) {
    return reinterpret_cast<Function>(dlsym(module, name));
}

} // namespace

CPDFImporter::~CPDFImporter() {
    if (module_)
        dlclose(module_);
}

bool CPDFImporter::Load() {
    if (module_)
        return true;
    // RTLD_NOW resolves the library's own references here, so one that cannot be resolved fails
    // the load and not a later call.
    void* module = dlopen(PdfLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return false;
    InitPdfReading = lookUp<InitPdfReadingFunction>(module, "InitPdfReading");
    EndPdfReading = lookUp<EndPdfReadingFunction>(module, "EndPdfReading");
    GetPageText = lookUp<GetPageTextFunction>(module, "GetPageText");
    Free_GetPageText = lookUp<Free_GetPageTextFunction>(module, "Free_GetPageText");
    if (!InitPdfReading || !EndPdfReading || !GetPageText || !Free_GetPageText) {
        // Cleared before the library goes, so no pointer into it is left behind. With module_
        // still null, a later Load tries again.
        clear();
        dlclose(module);
        return false;
    }
    module_ = module;
    return true;
}

void CPDFImporter::clear() {
    InitPdfReading = nullptr;
    EndPdfReading = nullptr;
    GetPageText = nullptr;
    Free_GetPageText = nullptr;
}

std::string PdfLibraryPath() {
    // An empty setting counts as unset. A path that is set goes back unchecked: if its file is
    // missing, Load fails and looks nowhere else.
    if (const char* setting = std::getenv("QN_PDF_LIBRARY"); setting && *setting)
        return setting;
    char program[4096];
    const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    // A path that fills the buffer may have been cut short, so at most 4094 characters are
    // accepted.
    if (length > 0 && length < sizeof program - 1) {
        std::filesystem::path beside = std::filesystem::path(program).parent_path() / kLibraryName;
        std::error_code error;
        if (std::filesystem::is_regular_file(beside, error))
            return beside.string();
    }
    return kLibraryName;
}

CPDFImporter* ThePdfImporter() {
    return theImporter().get();
}

void StartPdfImporter() {
    auto importer = std::make_unique<CPDFImporter>();
    if (importer->Load())
        theImporter() = std::move(importer);
}

void EndPdfImporter() {
    theImporter().reset();
}
