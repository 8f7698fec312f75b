// The quick translation window's word commands: looking the current word up
// in the engine's dictionary browser, and adding it to a user dictionary.

#include "quickwindow/mainwindow.h"

#include "engine/dictionarylist.h"
#include "engine/enginegenerations.h"
#include "engine/engineoptionsptr.h"
#include "engine/enginepartofspeechname.h"
#include "engine/featuressupportedhelper.h"
#include "engine/translationengineinfoptr.h"
#include "framework/alerts.h"
#include "framework/localizedtext.h"
#include "framework/textconversions.h"
#include "framework/unicodemenu.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/dictionarybrowser.h"
#include "platform/engine/dictionarylookup.h"
#include "platform/ui/commands.h"
#include "platform/ui/windowops.h"
#include "quickwindow/dictionarybrowserconnection.h"
#include "quickwindow/mainwindoweditview.h"
#include "quickwindow/panetext.h"

#include <QChar>

namespace {

// Finds the word the user means and either looks it up in the engine's dictionary browser or
// offers it for a user dictionary. GetCurrentWord serves both commands and the handlers that
// enable them, taking the word from the selection, the translation's records or the letters around
// the caret. Adding a word makes an entry over a scratch copy of the engine's options and hands it
// to the browser through the shared connection. Most failures end quietly in the command or step
// that met them.
constexpr char16_t kDefaultBrowserProgID[] = u"QnDictBrowserLight.Application";
constexpr char16_t kInflections[] = u"MatchAllInflectionNames";

bool IsWordCharacter(char16_t c) {
    // The apostrophe and the hyphen hold a word together, so don't and well-known each count as
    // one.
    return QChar(c).isLetterOrNumber() || c == u'\'' || c == u'-';
}

// A failing HRESULT is thrown; a missing interface as E_NOINTERFACE.
template <class Interface> ComPtr<Interface> Need(const ComPtr<IDispatch>& object) {
    // A null object is treated like one without the interface, so callers need no null check of
    // their own.
    ComPtr<Interface> wanted = object ? object.query<Interface>() : nullptr;
    if (!wanted)
        throw HResultException(E_NOINTERFACE);
    return wanted;
}

// One step that may fail without stopping the steps after it.
template <class Step> void OnItsOwn(Step step) {
    try {
        step();
    } catch (...) {
    }
}

// An options object of the engine's own with the live options' values, so
// that the dictionaries an entry is made over never reach the engine's list.
ComPtr<IDispatch> ScratchOptions(IDispatch* engine) {
    const EngineGenerations generations(engine);
    ComPtr<IDispatch> live = generations.GetPreferences();
    ComPtr<IDispatch> scratch = generations.CreatePreferences();
    if (!scratch)
        throw HResultException(E_FAIL);
    // Without live options the new object simply keeps the values it was created with.
    if (live)
        ThrowIfFailed(Need<IEngineOptions>(scratch)->CopyOptionsFrom(live.get()));
    return scratch;
}

} // namespace

MainWindowEditView* MainWindow::focusedPane() const {
    MainWindowEditView* translation = GetTranslationPane();
    // With the translation alone on show it is chosen whatever has the focus. Otherwise the source
    // pane is the default, also when neither pane has the focus.
    if (fTranslationOnly || (translation && translation->hasFocus()))
        return translation;
    return fActiveSource;
}

// Tries three sources in turn: the selected text, the word recorded by the translation at that
// place, and the run of word characters around the caret. The record is filled in whenever one is
// found, even if the selection supplies the returned word. An empty result means there is no word.
std::u16string MainWindow::GetCurrentWord(Correspondence& record) {
    record = Correspondence{};
    MainWindowEditView* pane = focusedPane();
    if (!pane)
        return {};
    const size_t start = pane->GetSelectionStart();
    const size_t end = pane->GetSelectionEnd();
    Correspondence found;
    const bool hasWord = FindCorrespondence(found, pane, int64_t(start));
    if (hasWord)
        record = found;
    if (end > start)
        return PaneGetText(*pane, start, ptrdiff_t(end - start));
    // The record holds the pair in both languages; the pane decides which side is the current
    // word.
    if (hasWord)
        return pane == fActiveSource ? found.altWord.sourceWord : found.altWord.translation;
    // No word record: the run of word characters around the caret.
    const std::u16string text = PaneGetText(*pane, 0, -1);
    // The caret is limited to the text's length, so the scans stay inside it. In "say don't go"
    // with the caret at 6, from moves back to 4 and to moves on to 9, giving don't. Between two
    // spaces both stay put and the word is empty.
    size_t from = std::min(start, text.size());
    size_t to = from;
    while (from > 0 && IsWordCharacter(text[from - 1]))
        --from;
    while (to < text.size() && IsWordCharacter(text[to]))
        ++to;
    return text.substr(from, to - from);
}

bool MainWindow::IsLookupAvailable() {
    try {
        // An engine without a named browser and one whose description cannot be had both count as
        // no lookup.
        return !TranslationEngineInfoPtr(GetEngineInfo().get())
                    .GetDictionaryBrowserProgID()
                    .empty();
    } catch (...) {
        return false;
    }
}

void MainWindow::OnLookup() {
    Correspondence record;
    const std::u16string word = GetCurrentWord(record);
    std::u16string progId;
    std::u16string pair;
    try {
        const TranslationEngineInfoPtr description(GetEngineInfo().get());
        progId = MultiByteToWide(description.GetDictionaryBrowserProgID());
        pair = description.GetLanguagePairName();
    } catch (...) {
        return;
    }
    if (progId.empty())
        progId = kDefaultBrowserProgID;
    fLookupHelper.SetProgID(progId);
    // The lookup is sent first; the browser's window is asked for and brought to the front only if
    // that worked.
    if (!fLookupHelper.Command(0, word, pair))
        return;
    LONG window = 0;
    if (fLookupHelper.GetHwnd(window) && window != 0)
        SetForegroundWindow(HwndFromLong(window));
}

bool MainWindow::IsAddWordSupported() {
    try {
        ComPtr<IDispatch> engine = GetTranslationEngine();
        if (!engine)
            return false;
        IFeaturesSupportedHelperCache features(engine.get());
        // Both features are required: user dictionaries as such, and the command that adds a word
        // to them.
        return features.IsSupported(std::u16string_view(u"UDs")) &&
               features.IsSupported(std::u16string_view(u"AddWordToUDCommand"));
    } catch (...) {
        // An engine that cannot answer is taken not to offer it.
        return false;
    }
}

// The command id carries the choice of dictionary as its distance from ID_ADD_WORD_FIRST, so that
// id plus 2 means the third user dictionary.
void MainWindow::OnAddWord(UINT id) {
    try {
        Correspondence record;
        const std::u16string word = GetCurrentWord(record);
        // Read afresh from the engine's options, so the index is checked against the dictionaries
        // present now.
        fUserDictionaries = UserDictionaryListFromEngine(GetEnginePreferences().get());
        if (fUserDictionaries.empty()) {
            ShowAlertW(
                kErrorAlert,
                ByUILanguageW("There is no user dictionary installed. Please go to "
                              "Translations Options and add user dictionary.",
                              "ユーザ辞書がロードされていません。「翻訳設定」でユーザ辞書を"
                              "ロードしてください。",
                              "No hay ningún diccionario de usuario instalado. Vaya a "
                              "Opciones de traducción y agregue el diccionario de usuario."));
            OnDictionaryOptions();
            return;
        }
        const size_t index = id - ID_ADD_WORD_FIRST;
        // An id below the first one would wrap to a huge index in the unsigned subtraction; it is
        // turned away here along with an index past the end of the list.
        if (id < ID_ADD_WORD_FIRST || index >= fUserDictionaries.size())
            return;
        // Without a recorded word, as for a freely selected phrase, the entry gets no translation
        // and no source dictionary, and its part of speech stays Noun.
        const bool hasRecord = record.sentenceIndex >= 0 && record.word;
        std::u16string sourceDictionary;
        std::u16string partOfSpeech = u"Noun";
        if (hasRecord) {
            sourceDictionary = DictionaryList(GetEnginePreferences().get())
                                   .NameOf(int(record.altWord.dictID))
                                   .value_or(std::u16string());
            partOfSpeech = GetEnginePartOfSpeechName(GetTranslationEngine().get(),
                                                     record.altWord.srcPartOfSpeech);
        }
        AddWordToUserDictionary(word, hasRecord ? record.altWord.translation : std::u16string(),
                                sourceDictionary, fUserDictionaries[index], partOfSpeech);
    } catch (...) {
        // The engine or the browser said no: nothing was added.
    }
}

// Works in two stages. The entry is made first, and a failure there is thrown to OnAddWord before
// the browser is involved. After that the engine and the entry are handed to the browser in steps
// that may fail one by one.
void MainWindow::AddWordToUserDictionary(const std::u16string& word,
                                         const std::u16string& translatedWord,
                                         const std::u16string& sourceDictionary,
                                         const std::u16string& userDictionary,
                                         const std::u16string& partOfSpeech) {
    ComPtr<IDispatch> engine = GetTranslationEngine();
    ComPtr<IDispatch> options = ScratchOptions(engine.get());
    const EngineOptionsPtr scratch(options.get());
    // The scratch options start with the live dictionary list, so its first places are overwritten
    // with the dictionaries of this entry. The engine's own list stays as it was.
    scratch.SetOption(u"Dictionary_0", sourceDictionary);
    scratch.SetOption(u"Dictionary_1", userDictionary);
    scratch.SetOption(u"Dictionary_2", u"");

    ComPtr<IDispatch> lookup;
    // The lookup is created over the scratch options and is itself the object that makes the
    // entry.
    ThrowIfFailed(
        Need<IDictionaryBrowsing>(engine)->CreateDictionaryLookup(options.get(), lookup.put()));
    ComPtr<IDispatch> made;
    ThrowIfFailed(Need<IDictionaryEntryMaker>(lookup)->CreateEntry(made.put()));
    ComPtr<IUserDictionaryEntry> entry = Need<IUserDictionaryEntry>(made);
    ThrowIfFailed(entry->SetSourceValue(ComBstr(kInflections).get(), ComBstr(word).get()));
    ThrowIfFailed(
        entry->SetTranslationValue(ComBstr(kInflections).get(), ComBstr(translatedWord).get()));
    ThrowIfFailed(entry->SetPartOfSpeech(ComBstr(partOfSpeech).get()));
    ThrowIfFailed(entry->SetComment(ComBstr(u"").get()));

    DictionaryBrowserConnection& connection = DictionaryBrowserConnection::Instance();
    auto handEngine = [&] {
        connection.SetEngine(TranslationEngineInfoPtr(GetEngineInfo().get()),
                             GetEnginePreferences());
    };
    // The browser the engine names: known once the connection had an engine.
    if (connection.GetProgID().empty())
        OnItsOwn(handEngine);
    ComPtr<IDispatch> browser = connection.GetBrowser();
    // From here the steps are independent: handing over the engine, bringing the browser forward
    // and adding the word are each tried even if the one before failed.
    OnItsOwn(handEngine);
    OnItsOwn([&] {
        // The newer interface is preferred and the older one is the fallback, so an older browser
        // can still be brought forward.
        if (auto newer = browser.query<IDictionaryBrowserApp2>())
            ThrowIfFailed(newer->BringForward());
        else
            ThrowIfFailed(Need<IDictionaryBrowserApp>(browser)->BringForward());
    });
    OnItsOwn([&] {
        // Adding needs the newer interface; for a browser without it Need throws, the step ends
        // and no word is handed over.
        ThrowIfFailed(Need<IDictionaryBrowserApp2>(browser)->AddWord(
            made.get(), ComBstr(sourceDictionary).get(), ComBstr(userDictionary).get()));
    });
}

void MainWindow::OnDictionaryOptions() {
    OpenEngineOptions(u"DictionariesPanel", nullptr);
}

void MainWindow::appendLookupItem(QMenu& menu) {
    AppendMenuUnicode(&menu, MF_SEPARATOR, 0, {});
    AppendMenuUnicode(&menu, MF_STRING, ID_LOOKUP,
                      ByUILanguageW("Dictionary &Lookup\tCtrl+L", "辞書引き(&L)\tCtrl+L",
                                    "Buscar en el &Diccionario\tCtrl+L"));
}

void MainWindow::AppendWordItems(QMenu& menu) {
    if (IsLookupAvailable())
        appendLookupItem(menu);
    AppendAlternativesMenu(menu);
}

void MainWindow::OfferLookupIn(QMenu& popup) {
    // The popup is recognised by a command it contains: Clear All when translation is automatic,
    // Translate when it is not.
    const UINT marker = fPrefs.GetBoolOr("AutoTranslate", true) ? ID_CLEAR_ALL : ID_TRANSLATE;
    bool qualifies = false;
    for (QAction* action : popup.actions()) {
        // A lookup item already there ends the method, so offering it to the same popup twice does
        // not add a second one.
        if (GetCommandId(action) == ID_LOOKUP)
            return;
        // The loop goes on after the marker is found, because an existing lookup item may still
        // follow it.
        qualifies = qualifies || GetCommandId(action) == marker;
    }
    // The engine's description is asked for last, and not at all for a popup that does not
    // qualify.
    if (qualifies && IsLookupAvailable())
        appendLookupItem(popup);
}

void MainWindow::registerWordCommands() {
    CommandMap& commands = Commands();
    commands.OnCommand(ID_LOOKUP, [this] { OnLookup(); });
    commands.OnUpdate(ID_LOOKUP, [this](CmdUI& ui) {
        Correspondence record;
        // The word is worked out anew at each update, as the caret or the selection may have
        // moved.
        ui.Enable(!GetCurrentWord(record).empty() && IsLookupAvailable());
    });
    commands.OnCommandRange(ID_ADD_WORD_FIRST, ID_ADD_WORD_LAST,
                            [this](UINT id) { OnAddWord(id); });
    commands.OnUpdateRange(ID_ADD_WORD_FIRST, ID_ADD_WORD_LAST, [this](CmdUI& ui) {
        Correspondence record;
        // The word is tested first because IsAddWordSupported asks for the translation engine
        // itself; with no word that call is spared.
        ui.Enable(!GetCurrentWord(record).empty() && IsAddWordSupported());
    });
    // The whole id range shares one handler, which receives the id and so learns which alternative
    // was picked.
    commands.OnCommandRange(ID_ALTERNATIVE_FIRST, ID_ALTERNATIVE_LAST,
                            [this](UINT id) { OnChooseAlternative(id); });
}
