// Code pages and fonts of a pair, the engine's options editor, the shared
// settings editor and applets.

#include "addinhelper/assistlanguage.h"
#include "addinhelper/helpererror.h"
#include "addinhelper/languagefonts.h"
#include "addinhelper/preferencesdonenotifier.h"
#include "addinhelper/xlatehelper.h"
#include "engine/engineconfiguration.h"
#include "framework/appletlaunch.h"
#include "framework/fontprefs.h"
#include "framework/messagepump.h"
#include "framework/uilanguage.h"
#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/engineoptions.h"
#include "platform/ui/windowops.h"
#include "platform/win/codepage.h"
#include "platform/win/gdifonts.h"

#include <optional>

namespace {

// Answers which code pages and fonts suit a language pair, and opens the engine's options editor,
// the settings desk or an applet named by its ProgID. The pair queries keep no state: they look
// the engine up anew and fall back to zeros, empty names or 9 points. An options edit does share
// state: EditCommonPreferences2 disables the parent, shows the editor and pumps messages until
// editingDone_ is set. The editor reports its end through PreferencesDoneNotifier to
// NoteEditingFinished, which stores the options, enables the parent and so releases the wait.
constexpr char16_t kSettingsDeskProgId[] = u"QnSettingsDesk.Application";

struct PairLanguages {
    std::u16string source;
    std::u16string target;
};

// The languages of the pair's engine; nothing when none is found.
std::optional<PairLanguages> languagesOf(BSTR pair) {
    const TranslationEngineInfoPtr description = FindEngineDescription(ComBstr(pair).view());
    if (description.IsNull())
        return std::nullopt;
    PairLanguages languages;
    // If the second getter throws, source is filled and target stays empty, so a present result
    // can still hold an empty language. faceOf and pointsOf test for that.
    try {
        languages.source = description.GetSourceLanguage();
        languages.target = description.GetTargetLanguage();
    } catch (...) {
        // What was read stays.
    }
    return languages;
}

// The preference is looked up by a narrow name, so the language goes through the ANSI code page
// first. Exceptions pass on to faceOf and pointsOf, which turn them into their fallbacks.
LOGFONTA fontOf(const std::u16string& language) {
    std::string narrow;
    WideToMultiByteString(CP_ACP, 0, language, narrow);
    return GetFontPref(narrow, true);
}

std::u16string faceOf(const std::u16string& language) {
    if (language.empty())
        return {};
    try {
        return FaceNameFromLogFont(fontOf(language).lfFaceName).toStdU16String();
    } catch (...) {
        return {};
    }
}

// The height is in pixels and means a size only together with the screen's resolution: 12 pixels
// at 96 per inch are 9 points, which is also the answer for an unknown language or a failed
// lookup.
int pointsOf(const std::u16string& language) {
    if (language.empty())
        return 9;
    try {
        return FontHeightToPoints(fontOf(language).lfHeight, GetScreenDeviceCaps(LOGPIXELSY));
    } catch (...) {
        return 9;
    }
}

// Ownership of the string passes to the caller. A null string counts as lack of memory, so an
// empty text has to come out of ComBstr as an allocated empty string to succeed.
HRESULT putText(const std::u16string& text, BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = ComBstr(text).detach();
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

// The editor calls this when a modeless edit ends. With no helper_ there is nobody to tell, and
// the editor still gets S_OK.
HRESULT PreferencesDoneNotifier::NoteShowPreferencesDialogFinished(IDispatch* editor) {
    if (XlateHelper* helper = helper_) {
        // The helper stays while it hears of the end, whatever the call does.
        const ComPtr<IUnknown> keep(helper->unknown());
        helper->NoteEditingFinished(editor);
    }
    return S_OK;
}

// Both results are zeroed before the lookup, so an unknown pair gives S_OK with 0 and 0 rather
// than an error.
HRESULT XlateHelper::GetNeedCodePage(BSTR pair, LONG* source, LONG* target) {
    if (!source || !target)
        return E_POINTER;
    *source = 0;
    *target = 0;
    if (const auto languages = languagesOf(pair)) {
        *source = LONG(LanguageCodePage(languages->source));
        *target = LONG(LanguageCodePage(languages->target));
    }
    return S_OK;
}

HRESULT XlateHelper::GetDefaultFontName(BSTR pair, BSTR* source, BSTR* target) {
    if (!source || !target)
        return E_POINTER;
    *source = *target = nullptr;
    // An unknown pair becomes two empty languages, which faceOf turns into two empty names.
    const auto languages = languagesOf(pair).value_or(PairLanguages{});
    if (HRESULT hr = putText(faceOf(languages.source), source); FAILED(hr))
        return hr;
    return putText(faceOf(languages.target), target);
}

HRESULT XlateHelper::GetAppFontInfo(BSTR pair, BSTR* sourceFont, BSTR* targetFont, INT* sourceSize,
                                    INT* targetSize) {
    // The sizes are checked before any name is allocated; GetDefaultFontName checks the two name
    // pointers itself.
    if (!sourceSize || !targetSize)
        return E_POINTER;
    if (HRESULT hr = GetDefaultFontName(pair, sourceFont, targetFont); FAILED(hr))
        return hr;
    const auto languages = languagesOf(pair).value_or(PairLanguages{});
    *sourceSize = pointsOf(languages.source);
    *targetSize = pointsOf(languages.target);
    return S_OK;
}

HRESULT XlateHelper::EditCommonPreferences() {
    return EditCommonPreferences2(0);
}

// A parent window selects the modeless editor with a notifier and a wait; 0 selects the modal one,
// where a change count tells whether anything was edited. S_FALSE means there was nothing to edit:
// no engine, no description or no editor named by the engine.
HRESULT XlateHelper::EditCommonPreferences2(LONG parentWindow) {
    if (!engine_)
        return S_FALSE;
    // The helper stays while its dialog is open, whoever lets it go meanwhile.
    const ComPtr<IUnknown> keep(unknown());
    // A reference of its own, since messages pumped below can bring in a call that replaces
    // engine_.
    const ComPtr<ITranslationEngine3> engine = engine_;
    const TranslationEngineInfoPtr description = EngineDescription();
    if (description.IsNull())
        return S_FALSE;
    std::string progId;
    std::string engineName;
    try {
        progId = description.GetPreferencesProgID();
        engineName = description.GetIDA();
    } catch (...) {
        return ReportHelperError(kEngineSpecFailed);
    }
    if (progId.empty())
        return S_FALSE;
    ComPtr<IDispatch> options;
    engine->GetPreferences(options.put());
    // A stored configuration that cannot be applied does not stop the edit; the editor opens on
    // the options as they are.
    try {
        ApplyStoredEngineConfiguration(options.get(), engineName);
    } catch (...) {
    }
    // The early returns all come before this line, so none of them leaves a window disabled.
    optionsParent_ = HwndFromLong(parentWindow);
    if (optionsParent_)
        EnableWindow(optionsParent_, FALSE);
    CreateDictionaryBrowser();
    HRESULT hr = S_OK;
    try {
        // The editor is created on the first edit and kept in the member, so a later edit finds it
        // and skips the activation.
        if (!optionsEditor_) {
            CLSID clsid{};
            std::u16string wideProgId;
            MultiByteToWideString(CP_ACP, 0, progId, wideProgId);
            ThrowIfFailed(CLSIDFromProgID(wideProgId.c_str(), &clsid));
            ThrowIfFailed(CoCreateInstance(clsid, nullptr, CLSCTX_ALL,
                                           IidOf<ITranslationPreferences4>,
                                           optionsEditor_.putVoid()));
            if (!optionsEditor_)
                throw HResultException(E_OUTOFMEMORY);
            if (optionsParent_) {
                ComPtr<PreferencesDoneNotifier> notifier =
                    MakeComObject<PreferencesDoneNotifier>(this);
                notifier_ = notifier.get();
                notifierDispatch_ = static_cast<IPreferencesEditorNotifier*>(notifier.get());
            }
        }
        const ComPtr<ITranslationPreferences4> editor = optionsEditor_;
        ThrowIfFailed(editor->SetOptions(options.get()));
        const ComBstr title(AssistUILanguage() == kUILanguageJapanese
                                ? u"Varnel 共通翻訳設定"
                                : u"Varnel Shared Translation Options");
        const ComPtr<IDispatch> browser(dictionaryBrowser_.get());
        if (optionsParent_) {
            // Cleared before the dialog is shown, so an editor that finishes within the show call
            // itself is not missed and the wait ends at once.
            editingDone_ = 0;
            const ComPtr<IDispatch> notifier = notifierDispatch_;
            if (browser)
                hr = editor->ShowPrefsDialogWithBrowser(parentWindow, title.get(), notifier.get(),
                                                        browser.get());
            else
                hr = editor->ShowPrefsDialog(parentWindow, title.get(), notifier.get());
            ThrowIfFailed(hr);
            // The show call may return while the dialog is still open. Pumping here lets the
            // editor work and holds the caller until NoteEditingFinished sets the flag, within the
            // bound.
            PumpMessagesUntil([this] { return editingDone_ != 0; }, WaitBound());
            return S_OK;
        }
        // The modal editor gets no notifier, so the options' change count is compared around the
        // dialog: 4 before and 4 after stores nothing, 4 and 6 stores the edit.
        auto changeStamp = [&] {
            auto stamped = options.query<IEngineOptions2>();
            if (!stamped)
                throw HResultException(E_NOINTERFACE);
            LONG stamp = 0;
            ThrowIfFailed(stamped->GetChangeCount(&stamp));
            return stamp;
        };
        const LONG before = changeStamp();
        if (browser)
            ThrowIfFailed(editor->ShowModalPrefsDialogWithBrowser(0, title.get(), browser.get()));
        else
            ThrowIfFailed(editor->ShowModalPrefsDialog(0, title.get()));
        if (changeStamp() != before) {
            try {
                ComPtr<IDispatch> edited;
                ThrowIfFailed(editor->GetOptions(edited.put()));
                StoreEditedOptions(edited.get());
            } catch (...) {
            }
        }
        return S_OK;
    } catch (const HResultException& e) {
        hr = e.hr();
    } catch (...) {
        hr = E_FAIL;
    }
    // After a modal failure optionsParent_ is null, so this call just sets the flag.
    EndModelessEdit();
    return ReportHelperError(kOptionsEditorFailed, hr);
}

// The engine takes the options before they are saved, so options it refuses throw here and do not
// reach the stored configuration. Both callers catch what this throws.
void XlateHelper::StoreEditedOptions(IDispatch* edited) {
    const TranslationEngineInfoPtr description = EngineDescription();
    if (!engine_ || description.IsNull() || !edited)
        throw HResultException(E_FAIL);
    ThrowIfFailed(engine_->SetPreferences(edited));
    SaveEngineConfiguration(edited, description.GetIDA());
}

// The exchange empties optionsParent_, so a second call finds no window and enables nothing.
void XlateHelper::EndModelessEdit() {
    editingDone_ = 1;
    if (HWND parent = std::exchange(optionsParent_, nullptr))
        EnableWindow(parent, TRUE);
}

void XlateHelper::NoteEditingFinished(IDispatch* prefsEditor) {
    try {
        auto editor = ComPtr<IDispatch>(prefsEditor).query<ITranslationPreferences4>();
        if (!editor)
            throw HResultException(E_NOINTERFACE);
        ComPtr<IDispatch> edited;
        ThrowIfFailed(editor->GetOptions(edited.put()));
        StoreEditedOptions(edited.get());
    } catch (...) {
        // A failed edit leaves the engine's options as they were.
    }
    // Outside the try, so the parent is enabled and the wait ends even when storing failed.
    EndModelessEdit();
}

HRESULT XlateHelper::EditProductPreferences() {
    if (ComPtr<IDravoAppletInterface> settings = CreateApplet(kSettingsDeskProgId))
        CommandApplet(*settings, 0, nullptr, nullptr);
    return S_OK;
}

// An applet that cannot be created is passed over in silence; the caller gets S_OK either way.
HRESULT XlateHelper::LaunchDravoApplet(BSTR progId, LONG command, BSTR text, BSTR pair) {
    if (ComPtr<IDravoAppletInterface> applet = CreateApplet(ComBstr(progId).str()))
        CommandApplet(*applet, command, text, pair);
    return S_OK;
}
