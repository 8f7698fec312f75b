#pragma once
// The editor's one document template: bilingual workspaces in document
// windows (ChildFrame), whose windows show the document menu of the UI
// language.

#include "editor/ui/translatorassistantapp.h"
#include "platform/ui/doctemplate.h"

class TranslatorAssistantApp::MyDocTemplate : public DocTemplate {
public:
    // Resource 129: TranslatorAssistantDoc in a ChildFrame with the view.
    explicit MyDocTemplate(ViewFactory makeView);

    // The shared menu becomes "32312+<UI language>*10000".
    void LoadTemplate() override;
};
