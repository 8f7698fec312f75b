#pragma once
// The translation helper's main object: one current engine, chosen by
// engine pair or handed in, and on it synchronous and background
// translation, alternative words, dictionary look-up, fonts, the option
// editors and applet launching, for add-ins, macros and the browser bar.
// Apartment-threaded: every call comes on the creating thread. Methods that
// wait handle the thread's messages meanwhile, so the object may be called
// again during a wait; what a waiting call uses it holds itself.

#include "addinhelper/lookupentry.h"
#include "addinhelper/xlatehelperinterfaces.h"
#include "engine/translationengineinfoptr.h"
#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"
#include "platform/engine/appletinterface.h"
#include "platform/engine/dictionarylookup.h"
#include "platform/engine/translationengine.h"
#include "platform/engine/translationpreferences.h"
#include "platform/ui/hwnd.h"
#include "platform/win/sync.h"

#include <string>
#include <vector>

class PreferencesDoneNotifier;
class XlateHelperJob;
struct DictionaryKinds;
struct LookupRun;

class XlateHelper
    : public DispatchObjectOf<IXlateHelper6, DispatchOf<IDictionaryBrowsingLookupResultCallback>,
                              ISupportErrorInfo> {
public:
    XlateHelper();
    ~XlateHelper() override;

    // IXlateHelper
    HRESULT SetEnginePair(BSTR pair) override;
    HRESULT SyncTranslate(BSTR source, BSTR* translation) override;
    HRESULT EditCommonPreferences() override;
    HRESULT IsEngineAvailable(BSTR pair, LONG* available) override;
    HRESULT GetEngineName(BSTR pair, BSTR* name) override;
    HRESULT SyncTranslateForWord(BSTR source, BSTR* translation) override;
    // IXlateHelper2
    HRESULT GetNeedCodePage(BSTR pair, LONG* source, LONG* target) override;
    HRESULT GetDefaultFontName(BSTR pair, BSTR* source, BSTR* target) override;
    HRESULT LookupString(BSTR text, LONG parentWindow, LONG* supported) override;
    // IXlateHelper3
    HRESULT StartTranslate(IDispatch* filter) override;
    HRESULT StopTranslate() override;
    HRESULT GetCurrentEngine(IDispatch** engine) override;
    HRESULT LookupStringEx(BSTR text, LONG parentWindow, BSTR title, LONG* supported) override;
    HRESULT GetAppFontInfo(BSTR pair, BSTR* sourceFont, BSTR* targetFont, INT* sourceSize,
                           INT* targetSize) override;
    // IXlateHelper4
    HRESULT SetCurrentEngine(IDispatch* engine) override;
    HRESULT GetCurrentEnginePair(BSTR* pair) override;
    HRESULT IsLookupAvailable(LONG* available) override;
    HRESULT GetLookupMode(VARIANT* modes) override;
    HRESULT LookupXML(BSTR in, BSTR matchText, BSTR mode, BSTR lookupPos, BSTR* result) override;
    HRESULT GetAltWords(BSTR sourceSentence, BSTR targetWord, LONG srcWordStart, LONG srcWordLen,
                        LONG srcPos, LONG trgPos, LONG dictId, LONG dictWordLen,
                        VARIANT* altIndexes, VARIANT* altWords) override;
    HRESULT ReplaceAltWord(LONG altIndex, BSTR sourceSentence, BSTR targetSentence, BSTR targetWord,
                           LONG srcWordStart, LONG srcWordLen, LONG srcPos, LONG trgPos,
                           LONG dictId, LONG dictWordLen, LONG learnThis, VARIANT* dictIds,
                           VARIANT* dictWordLens, VARIANT* srcStarts, VARIANT* srcLengths,
                           VARIANT* srcPoses, VARIANT* srcEntries, VARIANT* trgStarts,
                           VARIANT* trgLengths, VARIANT* trgPoses, VARIANT* trgEntries,
                           BSTR* outputText) override;
    HRESULT GetIEEnginePair(IDispatch* infoStore, LONG cookie, BSTR* pair) override;
    HRESULT GetUserDictionaries(VARIANT* dictionaries) override;
    HRESULT UDEdit(BSTR editText, BSTR dictionary, LONG parentWindow, BSTR title,
                   LONG* supported) override;
    HRESULT EditCommonPreferences2(LONG parentWindow) override;
    HRESULT EditProductPreferences() override;
    // IXlateHelper5
    HRESULT LaunchDravoApplet(BSTR progId, LONG command, BSTR text, BSTR pair) override;
    // IXlateHelper6
    HRESULT IsLookupAvailableInProduct(LONG* available) override;
    // IDictionaryBrowsingLookupResultCallback
    HRESULT LookupResult(IDispatch* nextItem) override;
    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

    // From the notifier of a modeless options dialog.
    void NoteEditingFinished(IDispatch* prefsEditor);
    // The hits of the last dictionary look-up.
    const std::vector<LookupEntry>& LookupResults() const { return lookupResults_; }

private:
    // Drops the engine with its dictionary browser, options editor and notifier.
    void ReleaseEngine();
    // The engine's description (slot 7); the null pair without one.
    TranslationEngineInfoPtr EngineDescription() const;
    std::u16string CurrentEnginePair() const;
    void CreateDictionaryBrowser();
    // Builds the dictionary tests of the engine's options.
    DictionaryKinds DictionaryKindsOf(IDispatch* options) const;
    HRESULT RunDictionaryLookup(IDispatch* options, BSTR in, BSTR matchText, BSTR mode,
                                BSTR lookupPos, LookupRun& run);
    void StoreEditedOptions(IDispatch* editedOptions);
    void EndModelessEdit();

    ComPtr<ITranslationEngine3> engine_;
    ComPtr<IDispatch> engineJob_;
    XlateHelperJob* job_ = nullptr;
    ComPtr<IDispatch> jobDispatch_;
    // The look-up that hears the hits now; look-ups nest when a new one
    // starts during another's wait.
    LookupRun* currentLookup_ = nullptr;
    ComPtr<ITranslationPreferences4> optionsEditor_;
    LONG editingDone_ = 1;
    HWND optionsParent_ = nullptr;
    PreferencesDoneNotifier* notifier_ = nullptr;
    ComPtr<IDispatch> notifierDispatch_;
    ComPtr<IDravoAppletInterface> dictionaryBrowser_;
    std::vector<LookupEntry> lookupResults_;
};

// The description of a pair's engine; the null pair when the locator knows
// none or cannot be asked.
TranslationEngineInfoPtr FindEngineDescription(std::u16string_view pair);

// Loads the engine's stored configuration into its options and keeps the
// dictionaries of their list that the options still accept. Failures are
// thrown.
void ApplyStoredEngineConfiguration(IDispatch* options, const std::string& engineName);
