#include "editor/ui/tadocview.h"

void TADocView::SetController(TADocViewController* controller, const ViewSelection* selection) {
    if (controller == fController) {
        return;
    }
    if (fController != nullptr) {
        DetachFromController();
        fController = nullptr;
    }
    fController = controller;
    if (fController != nullptr) {
        CreateTextViews(selection);
    }
}
