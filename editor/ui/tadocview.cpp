/*
 * Ties a layout to its controller and passes exports on to the database that controller holds.
 * Without a controller the sentence pair export does nothing and the tabbed text export returns 0.
 */
#include "editor/ui/tadocview.h"

#include "editor/document/sentencepairexport.h"
#include "editor/ui/tadocviewcontroller.h"

void TADocView::SetController(TADocViewController* controller, const ViewSelection* selection) {
    if (controller == fController) {
        return;
    }
    if (fController != nullptr) {
        // The old controller must still be set during this call, since the layout reaches the
        // database through it to stop watching.
        DetachFromController();
        fController = nullptr;
    }
    fController = controller;
    if (fController != nullptr) {
        CreateTextViews(selection);
    }
}

void TADocView::ExportSentencePairs(const std::string& path, bool asHTML,
                                    const std::string& srcFontFace,
                                    const std::string& trgFontFace) {
    if (fController != nullptr)
        ::ExportSentencePairs(fController->GetSentenceDatabase(), path, asHTML, srcFontFace,
                              trgFontFace);
}

int32_t TADocView::ExportAsTabbedText(const std::function<void(std::string_view)>& write,
                                      UINT codePage) {
    return fController != nullptr
               ? ::ExportAsTabbedText(fController->GetSentenceDatabase(), write, codePage)
               : 0;
}
