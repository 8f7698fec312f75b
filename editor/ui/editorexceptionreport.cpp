#include "editor/ui/editorexceptionreport.h"

#include "editor/document/sentenceexceptions.h"
#include "editor/document/translatorassistantdoc.h"
#include "editor/ui/editoralerts.h"
#include "framework/localizedtext.h"
#include "framework/reportstandardexception.h"
#include "platform/ui/documentexceptions.h"

#include <exception>

void ReportEditorException() {
    try {
        throw;
    } catch (const TranslatorAssistantDoc::EngineInErrorStateException&) {
        AlertErrorMessage(ByUILanguage("Some error has occurred with the translation engine "
                                       "associated with this document which must be addressed "
                                       "first.",
                                       "翻訳エンジンにエラーが発生しました。"));
    } catch (const PlatformFileException& failure) {
        AlertFileException(failure);
    } catch (const CannotChangeCuzSentenceLocked&) {
        AlertErrorMessage(ByUILanguage("Cannot update this sentence because it is locked.",
                                       "この文は更新できません。ロックされています。"));
    } catch (...) {
        ReportStandardException();
    }
}
