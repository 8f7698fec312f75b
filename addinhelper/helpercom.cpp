/*
 * Answers an add-in's calls, partly by itself and partly through two helper objects. Translation,
 * fonts and the cancel dialog go through EnsureHelpers, which creates the helpers on demand and
 * keeps them, and then return the helper's own result. Folder, help and engine settings come from
 * the registry and the file system and need no helpers. Commands that do not apply to this product
 * show a warning box and still return S_OK.
 */
#include "addinhelper/helpercom.h"

#include "addinhelper/addinhelp.h"
#include "addinhelper/addinregistry.h"
#include "engine/defaultenginepair.h"
#include "framework/appletlaunch.h"
#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shell.h"
#include "platform/ui/windowops.h"
#include "platform/win/codepage.h"

#include <QDir>
#include <QStandardPaths>

#include <map>

namespace {

constexpr int kCaption = 101;
constexpr int kHelpersFailed = 102;
// Ids 103, 104 and 114 carry the same text but belong to different methods: ShowHelper, SetAppInfo
// and GetTransEnginePref.
constexpr int kNotInProduct = 103;
constexpr int kNotInProductAppInfo = 104;
constexpr int kCannotStartApplication = 113;
constexpr int kNotInProductPref = 114;

const std::map<int, const char*>& messages() {
    static const std::map<int, const char*> table{
        {100, "Hd1AddinAid"},
        {101, "アドイン補助モジュール"},
        {102, "翻訳ヘルパーモジュールの初期化に失敗しました。"},
        {103, "この製品ではこのコマンドは使用できません。"},
        {104, "この製品ではこのコマンドは使用できません。"},
        {105, "翻訳に失敗しました。"},
        {106, "中断ダイアログの表示に失敗しました。"},
        {107, "中断情報の取得に失敗しました。"},
        {108, "ダイアログの消去に失敗しました。"},
        {109, "処理ダイアログの表示に失敗しました。"},
        {110, "ダイアログの表示処理に失敗しました。"},
        {111, "アドインフォルダの取得に失敗しました。"},
        {112, "ローカルフォルダの取得に失敗しました。"},
        {113, "アプリケーションの起動に失敗しました。"},
        {114, "この製品ではこのコマンドは使用できません。"},
        {115, "原語フォントの取得に失敗しました。"},
        {116, "訳語フォントの取得に失敗しました。"},
    };
    return table;
}

// An id missing from the table gives an empty text instead of an error. The result is in the
// system code page, the form in which ShowHelperMessage passes text and caption on.
std::string ansiMessage(int id) {
    auto found = messages().find(id);
    const QString text = QString::fromUtf8(found == messages().end() ? "" : found->second);
    std::string narrow;
    WideToMultiByteString(CP_ACP, 0, text.toStdU16String(), narrow);
    return narrow;
}

// On success the caller owns the BSTR, because detach gives up the local owner's hold on it. An
// empty text is still a real BSTR, so null afterwards means that allocation failed.
HRESULT putText(std::u16string_view text, BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = ComBstr(text).detach();
    return *out ? S_OK : E_OUTOFMEMORY;
}

template <class Interface> HRESULT createByProgId(const char16_t* progId, ComPtr<Interface>& out) {
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IidOf<Interface>, out.putVoid());
    // A creation that reports success but leaves no object is turned into E_NOINTERFACE, so
    // callers can use the pointer after testing the HRESULT alone.
    return SUCCEEDED(hr) && !out ? E_NOINTERFACE : hr;
}

} // namespace

void ShowHelperMessage(int id) {
    ShowMessageBox(ansiMessage(id), MB_ICONEXCLAMATION, ansiMessage(kCaption));
}

HRESULT HelperCom::InterfaceSupportsErrorInfo(REFIID riid) {
    return SupportsErrorInfoFor<IHelperCom3>(riid);
}

// Helpers already made are kept, so a later call retries only the missing one. Both are needed
// even by methods that use just one: without the cancel dialog's helper, translation fails too.
HRESULT HelperCom::EnsureHelpers() {
    HRESULT hr = S_OK;
    if (!xlateHelper_)
        hr = createByProgId(kXlateHelperProgId, xlateHelper_);
    // Tried even when the first helper failed, but the first failure is kept: if both fail, the
    // caller gets the translation helper's HRESULT and the user sees a single message.
    if (!vbaHelper_)
        if (HRESULT made = createByProgId(kVBAHelperProgId, vbaHelper_); SUCCEEDED(hr))
            hr = made;
    if (FAILED(hr))
        ShowHelperMessage(kHelpersFailed);
    return hr;
}

HRESULT HelperCom::ShowHelper(LONG, BSTR) {
    ShowHelperMessage(kNotInProduct);
    return S_OK;
}

HRESULT HelperCom::SetAppInfo(BSTR, BSTR) {
    ShowHelperMessage(kNotInProductAppInfo);
    return S_OK;
}

HRESULT HelperCom::SyncTranslateForApp(BSTR pair, BSTR source, BSTR* translation) {
    if (!translation)
        return E_POINTER;
    *translation = nullptr;
    if (HRESULT hr = EnsureHelpers(); FAILED(hr))
        return hr;
    // The local reference keeps the helper alive through both calls, even if this object is
    // released meanwhile. The other methods use a temporary ComPtr for the same purpose.
    const ComPtr<IXlateHelper6> helper = xlateHelper_;
    // The pair must be set before translating, since SyncTranslateForWord takes only the text. If
    // it is refused, nothing is translated and *translation stays null.
    if (HRESULT hr = helper->SetEnginePair(pair); FAILED(hr))
        return hr;
    return helper->SyncTranslateForWord(source, translation);
}

HRESULT HelperCom::ShowCancelDialog(BSTR title) {
    if (HRESULT hr = EnsureHelpers(); FAILED(hr))
        return hr;
    return ComPtr<IVBAHelper2>(vbaHelper_)->ShowCancelDialog(title);
}

// The result is cleared before the helpers are needed, so a caller that ignores the HRESULT reads
// 0 when they cannot be made.
HRESULT HelperCom::get_bCancel(LONG* shown) {
    if (!shown)
        return E_POINTER;
    *shown = 0;
    if (HRESULT hr = EnsureHelpers(); FAILED(hr))
        return hr;
    return ComPtr<IVBAHelper2>(vbaHelper_)->get_bCancel(shown);
}

HRESULT HelperCom::HideCancelDialog() {
    if (HRESULT hr = EnsureHelpers(); FAILED(hr))
        return hr;
    return ComPtr<IVBAHelper2>(vbaHelper_)->HideCancelDialog();
}

HRESULT HelperCom::ShowCancelDialogNoCancel(BSTR title) {
    if (HRESULT hr = EnsureHelpers(); FAILED(hr))
        return hr;
    return ComPtr<IVBAHelper2>(vbaHelper_)->ShowCancelDialogNoCancel(title);
}

HRESULT HelperCom::DoEvents() {
    if (HRESULT hr = EnsureHelpers(); FAILED(hr))
        return hr;
    return ComPtr<IVBAHelper2>(vbaHelper_)->DoEvents();
}

HRESULT HelperCom::GetAddinFolder(BSTR* folder) {
    // An unreadable key and a missing value look the same to the add-in: an empty string with
    // S_OK.
    return putText(ReadAddinFolder().value_or(u""), folder);
}

HRESULT HelperCom::GetLocalFolder(BSTR* folder) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return putText(u"", folder);
    // The closing slash lets the caller append a file name directly. The folder is only named
    // here, not created.
    return putText(QDir(data).filePath(QStringLiteral("QnTaroHelper/")).toStdU16String(), folder);
}

// A missing folder, a refused file and an opened one all return S_OK, so the result does not tell
// whether help appeared. The window argument is not used.
HRESULT HelperCom::ShowAddinHelp(LONG, BSTR helpFile) {
    const std::optional<std::u16string> folder = ReadAddinFolder();
    if (!folder)
        return S_OK;
    // Only a help file of the add-ins themselves is opened, with the
    // desktop's viewer of its type (HTML Help and WinHelp files too).
    if (const auto path = ResolveAddinHelpFile(*folder, ComBstr(helpFile).str()))
        ShellExecuteA(nullptr, "open", QFile::encodeName(*path).constData(), nullptr, nullptr,
                      SW_SHOWNORMAL);
    return S_OK;
}

// An applet that cannot be created ends quietly with S_OK. One that exists but fails gives a
// message and S_FALSE, which SUCCEEDED still accepts, so a caller must compare with S_OK to notice
// it.
HRESULT HelperCom::DoCommand(BSTR progId, LONG command, BSTR text, BSTR pair) {
    ComPtr<IDravoAppletInterface> applet = CreateApplet(ComBstr(progId).str());
    if (!applet)
        return S_OK;
    if (FAILED(CommandApplet(*applet, command, text, pair))) {
        ShowHelperMessage(kCannotStartApplication);
        return S_FALSE;
    }
    return S_OK;
}

HRESULT HelperCom::DoCommandEx(BSTR progId, LONG command, BSTR text, BSTR pair, BSTR) {
    // The translation style, the last argument, is dropped.
    return DoCommand(progId, command, text, pair);
}

HRESULT HelperCom::GetTransEnginePair(BSTR text, BSTR* pair) {
    std::string narrow;
    WideToMultiByteString(CP_ACP, 0, ComBstr(text).view(), narrow);
    const UINT codePage = GetACP();
    // One double-byte character is enough to choose Japanese as the source. In code page 932
    // "abcあ" becomes 61 62 63 82 A0, and 82 is a lead byte. Plain ASCII, an empty text and
    // half-width katakana, which are single bytes there, fall through to English to Japanese.
    for (char byte : narrow)
        if (IsDBCSLeadByteEx(codePage, BYTE(byte)))
            return putText(u"Japanese to English", pair);
    return putText(u"English to Japanese", pair);
}

HRESULT HelperCom::GetTransEnginePref(BSTR, BSTR* pref) {
    // Cleared so that the caller does not take an old pointer for an answer, as S_OK is returned
    // without a style.
    if (pref)
        *pref = nullptr;
    ShowHelperMessage(kNotInProductPref);
    return S_OK;
}

HRESULT HelperCom::SetEngiePair(BSTR product, BSTR pair, BSTR pref) {
    // The outcome is not passed on: a product name that IsProductName rejects stores nothing, and
    // the add-in still gets S_OK.
    WriteProductEngine(ComBstr(product).view(), ComBstr(pair).view(), ComBstr(pref).view());
    return S_OK;
}

HRESULT HelperCom::GetEngiePair(BSTR product, BSTR* pair) {
    std::u16string stored = ReadProductValue(ComBstr(product).view(), "EnginePair");
    // A product without a stored pair gets the default pair, whereas GetEngiePref returns an empty
    // string when no style is stored.
    return putText(stored.empty() ? std::u16string(kDefaultEnginePairW) : stored, pair);
}

HRESULT HelperCom::GetEngiePref(BSTR product, BSTR* pref) {
    return putText(ReadProductValue(ComBstr(product).view(), "EnginePref"), pref);
}

HRESULT HelperCom::FontName(BSTR pair, bool source, BSTR* font) {
    if (!font)
        return E_POINTER;
    *font = nullptr;
    if (HRESULT hr = EnsureHelpers(); FAILED(hr))
        return hr;
    ComBstr sourceFont;
    ComBstr targetFont;
    // The helper returns both fonts in one call. The one asked for is detached to the caller, and
    // the other is freed by its ComBstr at the end of the scope.
    const HRESULT hr = ComPtr<IXlateHelper6>(xlateHelper_)
                           ->GetDefaultFontName(pair, sourceFont.put(), targetFont.put());
    if (FAILED(hr))
        return hr;
    *font = (source ? sourceFont : targetFont).detach();
    return hr;
}

HRESULT HelperCom::GetSourceFontName(BSTR pair, BSTR* font) {
    return FontName(pair, true, font);
}

HRESULT HelperCom::GetTargetFontName(BSTR pair, BSTR* font) {
    return FontName(pair, false, font);
}

HRESULT HelperCom::SetTaroAddinStatus(LONG status) {
    WriteTaroAddinStatus(status);
    return S_OK;
}
