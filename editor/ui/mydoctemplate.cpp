/*
 * Hands the document template its factories and its description text, then picks the menu for the
 * UI language when the template loads.
 */
#include "editor/ui/mydoctemplate.h"

#include "editor/document/translatorassistantdoc.h"
#include "editor/ui/childframe.h"
#include "editor/ui/editorcommandids.h"
#include "editor/ui/editornames.h"
#include "framework/localizedtext.h"
#include "framework/uilanguage.h"
#include "platform/ui/resources.h"
#include "platform/ui/view.h"

TranslatorAssistantApp::MyDocTemplate::MyDocTemplate(ViewFactory makeView)
    : DocTemplate(
          IDR_DOCUMENT, [] { return new TranslatorAssistantDoc; }, [] { return new ChildFrame; },
          std::move(makeView)) {
    SetDocString("\n" + AnsiFromUtf8("無題") + "\nWrkSpc\nDocument Files (*.twk)\n.twk\n" +
                 DocumentTypeDisplayName() + "\n");
}

void TranslatorAssistantApp::MyDocTemplate::LoadTemplate() {
    DocTemplate::LoadTemplate();
    // The language is read here, at load time, so a language set after construction still counts.
    SetSharedMenuName(ResourceName(IDM_DOCUMENT, GetUILanguage()));
}
