#pragma once
// What a document layout asks of the view window that hosts it: the
// document, its sentence database, stores and styles, its fonts and
// languages, its engine, and the document's answers about the selection.

#include "editor/document/viewselection.h"
#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"
#include "platform/win/wintypes.h"

#include <cstdint>
#include <string>
#include <utility>

class ChunkedArrayTextStore;
class QWidget;
class SentenceDatabase;
class StyleDatabase;
class TranslatorAssistantDoc;

class TADocViewController {
public:
    // (start, length) in a store; (-1, -1) when there is none.
    using Span = std::pair<int32_t, int32_t>;

    virtual ~TADocViewController() = default;

    virtual SentenceDatabase& GetSentenceDatabase() = 0;
    virtual TranslatorAssistantDoc* GetDocument() = 0;
    // The window that hosts the layout.
    virtual QWidget* GetCView() = 0;
    virtual StyleDatabase& GetSrcStyleDatabase() = 0;
    virtual StyleDatabase& GetTrgStyleDatabase() = 0;
    virtual ChunkedArrayTextStore& GetSrcTextStore() = 0;
    virtual ChunkedArrayTextStore& GetTrgTextStore() = 0;
    // The document forgets its selection and highlights anew.
    virtual void ResetSelection(int32_t unused) = 0;
    virtual ViewSelection GetSelection() = 0;
    virtual LOGFONTA GetSrcFont() = 0;
    virtual LOGFONTA GetTrgFont() = 0;
    // Names such as "Japanese".
    virtual std::u16string GetSrcLanguage() = 0;
    virtual std::u16string GetTrgLanguage() = 0;
    virtual ComPtr<IDispatch> GetEngine() = 0;
    virtual ComPtr<IDispatch> GetEnginePreferences() = 0;
    // The word that corresponds to the selected one, on the source side
    // (`source`) or the translation side.
    virtual Span GetCorrespondingWord(bool source) = 0;
    // The selected sentences on one side.
    virtual Span GetSelectedSentencesSpan(bool source) = 0;
};
