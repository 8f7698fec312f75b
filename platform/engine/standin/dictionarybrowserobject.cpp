/*
 * Looks words up in dictionaries for a small browser window and appends new entries to user
 * dictionary files. Command copies the options and caption under the lock, searches without
 * holding it, stores the result under it again, and then fills the window if the calling thread
 * has windows. The stored result is there for LastWord and LastEntries even when no window exists.
 * AddWord uses none of that state: it checks the entry and the file name, writes one line, and
 * reports the write so that dictionary sets in this process notice it.
 */
#include "platform/engine/standin/dictionarybrowserobject.h"

#include "platform/engine/dictionarylookup.h"
#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/dictionaryset.h"
#include "platform/engine/standin/dictionarywrites.h"
#include "platform/engine/standin/engineoptionsobject.h"
#include "platform/engine/standin/lookupobjects.h"
#include "platform/engine/standin/outparameters.h"
#include "platform/engine/standin/partofspeech.h"
#include "platform/engine/standin/standinwindows.h"
#include "platform/engine/standin/utf8.h"

#include <QCoreApplication>

#include <filesystem>
#include <fstream>

namespace {

// Ends the field keys that AddWord reads, as in "source:MatchAllInflectionNames".
constexpr std::u16string_view kInflections = u"MatchAllInflectionNames";

// A text a dictionary line can hold as one field.
bool IsFieldText(std::u16string_view text) {
    // A tab parts the fields and a line break ends the entry, so either one inside a text would
    // shift or split what is read back.
    return !text.empty() && text.find_first_of(u"\t\r\n") == std::u16string_view::npos;
}

// An absent field reads as empty, which IsFieldText then refuses for the source and the
// translation.
std::u16string Field(const UserDictionaryEntryObject& entry, const std::u16string& name) {
    const auto found = entry.fields.find(name);
    return found == entry.fields.end() ? std::u16string() : found->second;
}

std::vector<std::u16string> DictionariesFor(IDispatch* options, std::u16string_view pair) {
    // Options, once given, decide alone: the pair's own dictionary is not added to their list,
    // even when that list is empty.
    if (options)
        return ReadDictionaryList(options);
    for (const LanguagePair& known : LanguagePairs())
        if (known.name == pair)
            return {u"builtin://" + known.dictionaryFile};
    return {};
}

} // namespace

DictionaryBrowserObject::DictionaryBrowserObject() = default;

DictionaryBrowserObject::~DictionaryBrowserObject() {
    // The window belongs to the widget application's thread, which may have
    // ended already.
    if (!window_)
        return;
    if (StandInWindowsHere())
        window_.reset();
    else if (QCoreApplication::instance())
        window_.release()->DeleteLater();
    else
        (void)window_.release();
}

HRESULT DictionaryBrowserObject::BringForward() {
    return Show(1);
}

HRESULT DictionaryBrowserObject::SetOptions(IDispatch* options) {
    std::lock_guard guard(lock_);
    options_ = options;
    return S_OK;
}

HRESULT DictionaryBrowserObject::SetCaption(BSTR caption) {
    std::lock_guard guard(lock_);
    // The title of an open window changes at the next Command, not here.
    caption_ = TextOf(caption);
    return S_OK;
}

HRESULT DictionaryBrowserObject::IsVisible(LONG* visible) {
    return PutValue(LONG(visible_ ? 1 : 0), visible);
}

HRESULT DictionaryBrowserObject::Show(LONG show) {
    // The flag holds what was last asked for, also when there is no window or the call comes from
    // a thread without windows.
    visible_ = show != 0;
    if (window_ && StandInWindowsHere())
        window_->SetVisible(visible_);
    return S_OK;
}

HRESULT DictionaryBrowserObject::SetMainWindow(LONG) {
    return S_OK;
}

HRESULT DictionaryBrowserObject::SetPreferencesLocation(BSTR, BSTR, BSTR) {
    return S_OK;
}

HRESULT DictionaryBrowserObject::AddWord(IDispatch* entry, BSTR, BSTR userDictionary) {
    // The fields are read from the object itself, not through the interface, so another
    // implementation of the interface is refused.
    ComPtr<IUserDictionaryEntry> asked = ComPtr<IDispatch>(entry).query<IUserDictionaryEntry>();
    const auto* made = dynamic_cast<const UserDictionaryEntryObject*>(asked.get());
    if (!made)
        return E_INVALIDARG;
    // The source must pass IsFieldText before its first character is looked at, since front()
    // needs a text that is not empty.
    const std::u16string source = Field(*made, u"source:" + std::u16string(kInflections));
    const std::u16string translation = Field(*made, u"translation:" + std::u16string(kInflections));
    const std::u16string_view name = TextOf(userDictionary);
    // Only a user dictionary file takes words: never a shipped one.
    if (!IsFieldText(source) || source.front() == u'#' || !IsFieldText(translation) ||
        !HasDictionaryExtension(name, u".UD") || name.starts_with(u"builtin://"))
        return E_INVALIDARG;
    const std::filesystem::path file = DictionaryPath(name);
    std::error_code error;
    // A missing file passes, because opening it for appending creates it. A folder or a pipe is
    // refused before anything opens it.
    const auto status = std::filesystem::status(file, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return E_INVALIDARG;
    std::string line;
    // If the last line has no line break, one is written first; otherwise the new entry would run
    // on from that line. An empty file has no last byte to look at.
    if (std::filesystem::exists(status) && std::filesystem::file_size(file, error) > 0) {
        std::ifstream existing(file, std::ios::binary | std::ios::ate);
        existing.seekg(-1, std::ios::end);
        if (existing.get() != '\n')
            line = "\n";
    }
    // Turning the name into a value and back writes the engine's own spelling. The caller's text
    // does not reach the file, so it needs no IsFieldText check.
    const std::u16string pos = PartOfSpeechName(ULONG(PartOfSpeechFromName(Field(*made, u"pos"))));
    line += Utf16ToUtf8(source) + '\t' + Utf16ToUtf8(translation) + '\t' + Utf16ToUtf8(pos) + '\n';
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << line;
    // Flushed before the stream is tested, since a failed write may show only when the buffer is
    // emptied.
    out.flush();
    // Reported even after a failure, as part of the line may have reached the file.
    NoteDictionaryWritten();
    return out ? S_OK : E_FAIL;
}

HRESULT DictionaryBrowserObject::Command(LONG, BSTR text, BSTR enginePair) {
    const std::u16string word(TextOf(text));
    const std::u16string pair(TextOf(enginePair));
    std::vector<std::u16string> entries;
    ComPtr<IDispatch> options;
    std::u16string caption;
    {
        std::lock_guard guard(lock_);
        options = options_;
        caption = caption_;
    }
    // An empty word skips the search but still clears the last result and shows an empty list.
    if (!word.empty()) {
        const DictionarySet dictionaries(DictionariesFor(options.get(), pair),
                                         InstalledDictionariesByDefault());
        // Matches whole words, letter case aside; entries without a translation are left out.
        dictionaries.LookUp(word, false, [&](const DictionaryEntry& entry, ULONG) {
            if (!entry.translation.empty())
                entries.push_back(entry.source + u'\t' + entry.translation + u'\t' +
                                  PartOfSpeechName(ULONG(entry.pos)));
        });
    }
    {
        std::lock_guard guard(lock_);
        lastWord_ = word;
        lastEntries_ = entries;
    }
    // The first Command on a thread with windows makes the window, and later ones refill it.
    if (const StandInWindows* windows = StandInWindowsHere()) {
        if (!window_)
            window_ = windows->makeDictionaryBrowser();
        window_->ShowEntries(caption, word, pair, entries);
    }
    visible_ = true;
    return S_OK;
}

HRESULT DictionaryBrowserObject::GetHwnd(LONG* window) {
    const LONG id = window_ && StandInWindowsHere() ? window_->WindowId() : 0;
    return PutValue(id, window);
}

HRESULT DictionaryBrowserObject::Quit(LONG* result) {
    // Quitting only hides the window; a later Command shows it again.
    Show(0);
    return PutValue(LONG(0), result);
}

std::u16string DictionaryBrowserObject::LastWord() const {
    std::lock_guard guard(lock_);
    return lastWord_;
}

std::vector<std::u16string> DictionaryBrowserObject::LastEntries() const {
    std::lock_guard guard(lock_);
    return lastEntries_;
}
