/*
 * Runs the translation bar, a child window in the browser that hosts a page whose script calls
 * back into the band. The browser's selection is captured into source_, a message is posted, and
 * its handler prepares a job and starts the engine helper. HTML for the page collects behind
 * DisplayHTML until the page's script takes it. A click on a word sets clicked_, rowId_ and
 * wordId_, on which highlighting, retranslation and alternatives depend, so a new translation or a
 * redraw clears them. The store, keyed by the window's cookie, supplies the engine pair and
 * records the view.
 */
#include "browser/bar/translationband.h"

#include "browser/bar/barcommands.h"
#include "browser/infostore/engineoffered.h"
#include "framework/storeconnection.h"
#include "platform/browser/commandtarget.h"
#include "platform/browser/cookiewindow.h"
#include "platform/browser/serviceprovider.h"
#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/errorinfo.h"
#include "platform/com/hresultexception.h"
#include "platform/com/inprocserver.h"
#include "platform/engine/appletinterface.h"
#include "platform/registry/scopedkey.h"
#include "platform/ui/procedurewindows.h"
#include "platform/ui/windowmessage.h"
#include "platform/ui/windowops.h"

#include <cstdio>
#include <map>

namespace {

// The length comes from the BSTR itself, so embedded null characters survive. A null BSTR has
// length 0 and gives an empty view.
std::u16string_view viewOf(BSTR text) {
    return {text ? text : u"", SysStringLen(text)};
}

constexpr char kWindowClass[] = "QnTranslationBand";
constexpr const char16_t* kBandTitle = u"Varnel 翻訳バー";

// Maps each live window to its band, so that the static window procedure can find the object. An
// entry exists from WM_CREATE until WM_DESTROY, a failed creation or the band's destructor.
std::map<HWND, TranslationBand*>& bandsByWindow() {
    static std::map<HWND, TranslationBand*> bands;
    return bands;
}

std::u16string decimal(long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// A sentence or word number as the result HTML writes it: decimal digits.
std::optional<long> numberOf(std::u16string_view text) {
    // Nine digits at most keep the sum within a 32-bit long: the largest result is 999999999.
    // Signs, blanks and empty text are refused, so a result is never negative and may be cast to
    // size_t.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    long number = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // For "47" the number goes from 0 to 4 and then to 4 * 10 + 7 = 47.
        number = number * 10 + (c - u'0');
    }
    return number;
}

std::u16string textOf(ComBstr& text) {
    return std::u16string(text.str());
}

// The selected text of a browser's document, else of its frames' depth first.
bool findInDocument(IHTMLDocument2* document, std::u16string& found) {
    ComPtr<IHTMLSelectionObject> selection;
    ComBstr type;
    // Only a selection of type "Text" counts. With another type, or if reading the range fails,
    // the search goes on in the frames.
    if (SUCCEEDED(document->get_selection(selection.put())) && selection &&
        SUCCEEDED(selection->get_type(type.put())) && textOf(type) == u"Text") {
        ComPtr<IDispatch> range;
        ComBstr text;
        if (SUCCEEDED(selection->createRange(range.put())) && range)
            if (ComPtr<IHTMLTxtRange> textRange = range.query<IHTMLTxtRange>())
                if (SUCCEEDED(textRange->get_text(text.put()))) {
                    found = textOf(text);
                    return true;
                }
    }
    ComPtr<IHTMLFramesCollection2> frames;
    LONG count = 0;
    if (FAILED(document->get_frames(frames.put())) || !frames || FAILED(frames->get_length(&count)))
        return false;
    for (LONG i = 0; i < count; ++i) {
        ComVariant index(i);
        ComVariant frame;
        if (FAILED(frames->item(&index, frame.put())))
            continue;
        if (frame.vt != VT_DISPATCH)
            return false;
        ComPtr<IHTMLWindow2> window =
            frame.pdispVal ? ComPtr<IDispatch>(frame.pdispVal).query<IHTMLWindow2>() : nullptr;
        ComPtr<IHTMLDocument2> inner;
        // Each frame's document is searched together with its own frames before the next frame is
        // tried, and the first hit ends the whole search.
        if (window && SUCCEEDED(window->get_document(inner.put())) && inner &&
            findInDocument(inner.get(), found))
            return true;
    }
    return false;
}

std::u16string FindSelectedText(IWebBrowser2* browser) {
    std::u16string found;
    ComPtr<IDispatch> document;
    if (!browser || FAILED(browser->get_Document(document.put())) || !document)
        return found;
    if (ComPtr<IHTMLDocument2> html = document.query<IHTMLDocument2>())
        findInDocument(html.get(), found);
    return found;
}

ComPtr<IHTMLDocument2> documentOf(IWebBrowser2* browser) {
    ComPtr<IDispatch> document;
    if (!browser || FAILED(browser->get_Document(document.put())) || !document)
        return nullptr;
    return document.query<IHTMLDocument2>();
}

// A failed query gives 0, which reads the same as a command with no status flags. clipboardStatus
// keeps the two apart by returning no value on failure.
DWORD commandStatus(IWebBrowser2* browser, DWORD command) {
    DWORD flags = 0;
    return browser && SUCCEEDED(browser->QueryStatusWB(command, &flags)) ? flags : 0;
}

std::optional<DWORD> clipboardStatus(IWebBrowser2* browser, DWORD command) {
    DWORD flags = 0;
    if (!browser || FAILED(browser->QueryStatusWB(command, &flags)))
        return std::nullopt;
    return flags;
}

} // namespace

const BandKind kHorizontalBand{MakeGuid("{DE985B80-E83B-4416-866C-83B9557A715E}"),
                               MakeGuid("{3B437DF1-1CF4-45B8-9B97-B82780EC5375}"),
                               u"QnBrowserBand.TranslationHBand",
                               u"Varnel 翻訳（横）バー",
                               202,
                               eSideBySide,
                               {0, 32},
                               {0, -1},
                               {-1, 1},
                               u"Software\\Varnel\\Quorin\\QnBrowserStrip\\HBar"};

const BandKind kVerticalBand{MakeGuid("{DE985B81-E83B-4416-866C-83B9557A715E}"),
                             MakeGuid("{3B437DF3-1CF4-45B8-9B97-B82780EC5375}"),
                             u"QnBrowserBand.TranslationVBand",
                             u"Varnel 翻訳（縦）バー",
                             210,
                             eInterlinear,
                             {32, 32},
                             {-1, -1},
                             {1, 1},
                             u"Software\\Varnel\\Quorin\\QnBrowserStrip\\VBar"};

TranslationBand::TranslationBand(const BandKind& kind) : kind_(kind), viewType_(kind.initialView) {}

TranslationBand::~TranslationBand() {
    // The entry is erased before the window is destroyed. Otherwise WM_DESTROY would find this
    // band in the map, and the procedure would take a new reference to an object already being
    // destroyed.
    if (window_) {
        bandsByWindow().erase(window_);
        DestroyWindow(window_);
    }
}

// The interface ID of the bar's kind is a run-time value, so it is matched here and answered with
// the same IVeskTranslationBar pointer that both kinds share.
HRESULT TranslationBand::QueryInterface(REFIID riid, void** object) {
    if (object && riid == kind_.iid) {
        *object = static_cast<IVeskTranslationBar*>(this);
        AddRef();
        return S_OK;
    }
    return DispatchObjectOf::QueryInterface(riid, object);
}

HRESULT TranslationBand::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IidOf<IVeskTranslationBar> || riid == kind_.iid ? S_OK : S_FALSE;
}

// --- The page-script interface.

HRESULT TranslationBand::get_DisplayHTML(BSTR* html) {
    if (!html)
        return E_POINTER;
    std::u16string taken;
    {
        std::lock_guard lock(pendingLock_);
        taken.swap(pending_);
    }
    *html = ComBstr(taken).detach();
    return S_OK;
}

// Text is appended and null clears the buffer. The lock is released before the script runs,
// because a script that reads DisplayHTML takes the same lock. If the page is not ready the script
// is dropped, but the text stays in the buffer for a later read.
HRESULT TranslationBand::put_DisplayHTML(BSTR html) {
    {
        std::lock_guard lock(pendingLock_);
        if (html)
            pending_ += viewOf(html);
        else
            pending_.clear();
    }
    runPageScript(html ? u"AddTranslatedHTML();" : u"ClearTranslatedHTML();");
    return S_OK;
}

// The page's values: 2 interlinear, 1 side by side, 0 target only, 3 source only.
HRESULT TranslationBand::get_SideBySide(SHORT* view) {
    if (!view)
        return E_POINTER;
    // The first time the page asks for its view also starts the first translation. computeCookie
    // sets the flag, so later reads only report the view.
    if (!cookieComputed_) {
        computeCookie();
        captureSelection();
    }
    switch (viewType_) {
    case eInterlinear:
        *view = 2;
        break;
    case eSideBySide:
        *view = 1;
        break;
    case eSourceOnly:
        *view = 3;
        break;
    default:
        *view = 0;
    }
    return S_OK;
}

HRESULT TranslationBand::put_SideBySide(SHORT view) {
    const long chosen = view == 2   ? eInterlinear
                        : view == 1 ? eSideBySide
                        : view == 3 ? eSourceOnly
                                    : eTargetOnly;
    // The view changes only when the window's record takes it.
    if (!ensureStore() || FAILED(store_->put_CurrentViewType(cookie_, chosen)))
        return S_OK;
    viewType_ = chosen;
    // The redraw is posted, so the page's call returns before its contents are rendered again in
    // the new view.
    PostMessage(window_, WM_BAR_REDRAW, 0, 0);
    return S_OK;
}

HRESULT TranslationBand::put_EnabledViewType(SHORT enabled) {
    runPageScript(enabled ? u"EnableSideBySide();" : u"DisableSideBySide();");
    return S_OK;
}

HRESULT TranslationBand::put_VisibleStop(SHORT visible) {
    runPageScript(visible ? u"VisibleStop();" : u"InvisibleStop();");
    return S_OK;
}

HRESULT TranslationBand::VBStopTranslate() {
    if (ensureHelper())
        helper_->StopTranslate();
    return S_OK;
}

// Translation of an edited source cell: only one whose text could be read
// and whose sentence was found.
HRESULT TranslationBand::RrEzurelate(IDispatch* dispSrcElement) {
    // The highlight must go before clicked_ is reset, since highlightWord finds the word's
    // elements through clicked_.
    highlightWord(u"black");
    clicked_.reset();
    ComPtr<IHTMLElement> element =
        dispSrcElement ? ComPtr<IDispatch>(dispSrcElement).query<IHTMLElement>() : nullptr;
    ComBstr text;
    if (!element || FAILED(element->get_innerText(text.put())))
        return S_OK;
    source_ = textOf(text);
    // The search sets clicked_ and rowId_, from which translateEditedSentence later learns the
    // sentence number. The edited text waits in source_ until the posted message is handled.
    if (findSentenceTable(element.get()))
        PostMessage(window_, WM_BAR_TRANSLATESENTENCE, 0, 0);
    return S_OK;
}

// Stops the click from bubbling further, then finds the element under it by its coordinates.
// Missing or unreadable event data ends the call quietly with S_OK, so the page's script sees no
// error.
HRESULT TranslationBand::OnClickContents(IDispatch* dispEvent) {
    ComPtr<IHTMLEventObj> event =
        dispEvent ? ComPtr<IDispatch>(dispEvent).query<IHTMLEventObj>() : nullptr;
    POINT at{};
    if (!event || FAILED(event->put_cancelBubble(VARIANT_TRUE)) || FAILED(event->get_x(&at.x)) ||
        FAILED(event->get_y(&at.y)))
        return S_OK;
    if (ComPtr<IHTMLElement> element = elementAt(at))
        selectWordLabel(element.get());
    return S_OK;
}

// --- The explorer bar.

HRESULT TranslationBand::SetSite(IUnknown* site) {
    // The old site and browser are released first, also when the call only takes the site away.
    // The window is left alone here, and a later site reuses it.
    site_.reset();
    browser_.reset();
    if (!site)
        return S_OK;
    site_ = ComPtr<IUnknown>(site);
    if (ComPtr<IServiceProvider> services = site_.query<IServiceProvider>()) {
        services->QueryService(SID_SWebBrowserApp, IidOf<IWebBrowser2>, browser_.putVoid());
        LONG top = 0;
        if (browser_ && SUCCEEDED(browser_->get_HWND(&top)))
            top_ = HwndFromLong(top);
    }
    ComPtr<IOleWindow> siteWindow = site_.query<IOleWindow>();
    HWND parent = nullptr;
    // The band's window needs a parent, so a site that cannot name its window is refused.
    if (!siteWindow || FAILED(siteWindow->GetWindow(&parent)) || !parent)
        return E_FAIL;
    inputSite_ = site_.query<IInputObjectSite>();
    if (window_)
        return S_OK;
    RECT area{};
    GetClientRect(parent, &area);
    viewType_ = kind_.initialView;
    // The static initialiser registers the window class once, on first use, for both kinds of bar.
    // Its outcome is kept, so a failed registration is not tried again.
    static const bool registered = [] {
        WNDCLASSA windowClass{0, &TranslationBand::procedure, kWindowClass};
        return RegisterClassA(&windowClass) != 0;
    }();
    if (!registered)
        return E_FAIL;
    // The returned handle is not needed: procedure stores it in window_ during WM_CREATE, and
    // handle clears it again if the page cannot be hosted. window_ therefore tells afterwards
    // whether creation succeeded.
    CreateWindowExA(0, kWindowClass, "", WS_CHILD | WS_CLIPSIBLINGS, area.left, area.top,
                    area.right - area.left, area.bottom - area.top, parent, 0, this);
    return window_ ? S_OK : E_FAIL;
}

HRESULT TranslationBand::GetSite(REFIID iid, void** site) {
    if (!site)
        return E_POINTER;
    *site = nullptr;
    if (!site_)
        return E_FAIL;
    return site_->QueryInterface(iid, site);
}

HRESULT TranslationBand::GetWindow(HWND* window) {
    if (!window)
        return E_POINTER;
    *window = window_;
    return S_OK;
}

// Showing takes the browser's current selection for translation, but only once the page has asked
// for its view; before that, get_SideBySide makes the first capture. Hiding stops a running
// translation and drops its job.
HRESULT TranslationBand::ShowDW(BOOL show) {
    if (!window_)
        return S_OK;
    if (show) {
        if (cookieComputed_)
            captureSelection();
        ShowWindow(window_, SW_SHOW);
    } else {
        ShowWindow(window_, SW_HIDE);
        stopAndDropJob();
    }
    return S_OK;
}

HRESULT TranslationBand::CloseDW(DWORD) {
    ShowDW(FALSE);
    if (window_) {
        // window_ is set to null by WM_DESTROY while DestroyWindow is still running, so the handle
        // is held in a local.
        HWND window = window_;
        DestroyWindow(window);
    }
    return S_OK;
}

// Fills in just the fields that the caller's mask asks for, with sizes taken from the bar's kind.
HRESULT TranslationBand::GetBandInfo(DWORD, DWORD, DESKBANDINFO* info) {
    if (!info)
        return E_POINTER;
    if (info->dwMask & DBIM_MINSIZE)
        info->ptMinSize = kind_.minSize;
    if (info->dwMask & DBIM_MAXSIZE)
        info->ptMaxSize = kind_.maxSize;
    if (info->dwMask & DBIM_INTEGRAL)
        info->ptIntegral = kind_.integral;
    if (info->dwMask & DBIM_ACTUAL)
        info->ptActual = {0, 0};
    if (info->dwMask & DBIM_TITLE) {
        const std::u16string title(kBandTitle);
        // At most 255 characters are copied, leaving room for the terminator in the 256-character
        // title field.
        const size_t length = std::min<size_t>(title.size(), 255);
        std::copy_n(title.begin(), length, info->wszTitle);
        info->wszTitle[length] = 0;
    }
    if (info->dwMask & DBIM_MODEFLAGS)
        info->dwModeFlags = DBIMF_VARIABLEHEIGHT;
    // Clearing this bit tells the host to use its default background colour.
    info->dwMask &= ~DBIM_BKCOLOR;
    return S_OK;
}

HRESULT TranslationBand::GetClassID(CLSID* clsid) {
    if (!clsid)
        return E_POINTER;
    *clsid = kind_.clsid;
    return S_OK;
}

// The helper is told to stop before the job goes, while job_ still holds the object it was given
// to translate.
void TranslationBand::stopAndDropJob() {
    if (ensureHelper())
        helper_->StopTranslate();
    job_.reset();
}

// --- The band's window.

LRESULT TranslationBand::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_CREATE carries the this pointer that SetSite passed to CreateWindowExA. Messages that
    // arrive earlier find no entry in the map and get the default handling.
    if (message == WM_CREATE) {
        auto* band =
            static_cast<TranslationBand*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        band->window_ = window;
        bandsByWindow()[window] = band;
    }
    auto found = bandsByWindow().find(window);
    if (found == bandsByWindow().end())
        return DefWindowProcA(window, message, wParam, lParam);
    // The band stays while its window handles a message.
    ComPtr<TranslationBand> band(found->second);
    return band->handle(message, wParam, lParam);
}

LRESULT TranslationBand::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        if (!createHostedControl()) {
            // The entry is removed before creation is refused, so the messages that follow as the
            // window is torn down no longer reach the band.
            bandsByWindow().erase(window_);
            window_ = nullptr;
            return -1;
        }
        return 0;
    case WM_DESTROY:
        bandsByWindow().erase(window_);
        window_ = nullptr;
        hosted_.reset(); // the page's hold on the band goes with it
        return 0;
    case WM_COMMAND:
        runCommand(LOWORD(DWORD(wParam)));
        return 0;
    case WM_BAR_TRANSLATE:
    case WM_BAR_TRANSLATEDROP:
        // Cleared before the work starts, so that a selection captured from now on can post a new
        // request.
        translatePosted_ = false;
        translateSourceBuffer();
        return 0;
    case WM_BAR_TRANSLATESENTENCE:
        translateEditedSentence();
        return 0;
    case WM_BAR_REDRAW:
        redraw();
        return 0;
    default:
        return DefWindowProcA(window_, message, wParam, lParam);
    }
}

bool TranslationBand::createHostedControl() {
    const std::u16string module =
        ModulePathOf(reinterpret_cast<const void*>(&TranslationBand::procedure));
    const std::u16string url = u"res://" + module + u"/" + decimal(kind_.page);
    ComPtr<IDispatch> external(static_cast<IVeskTranslationBar*>(this));
    return SUCCEEDED(CreateHostedBrowser(window_, url, external.get(), hosted_.put())) && hosted_;
}

// A failing statement is simply not run.
void TranslationBand::runPageScript(const std::u16string& statement) {
    ComPtr<IHTMLDocument2> document = documentOf(hosted_.get());
    ComPtr<IHTMLWindow2> window;
    if (!document || FAILED(document->get_parentWindow(window.put())) || !window)
        return;
    window->execScript(ComBstr(statement).get(), ComBstr(u"JavaScript").get(), nullptr);
}

void TranslationBand::showPageMessage(const std::u16string& text) {
    ComPtr<IHTMLDocument2> document = documentOf(hosted_.get());
    ComPtr<IHTMLWindow2> window;
    if (document && SUCCEEDED(document->get_parentWindow(window.put())) && window)
        window->alert(ComBstr(text).get());
}

// --- Translating.

void TranslationBand::computeCookie() {
    cookie_ = top_ ? HwndToLong(FindCookieWindow(top_)) : 0;
    cookieComputed_ = true;
}

// Reads the page's selection and posts a translation of it. Nothing happens while the browser has
// no document state yet or while an earlier request is still waiting, so source_ is not
// overwritten before that request is handled.
void TranslationBand::captureSelection() {
    LONG state = READYSTATE_UNINITIALIZED;
    if (!window_ || !browser_ || FAILED(browser_->get_ReadyState(&state)) ||
        state == READYSTATE_UNINITIALIZED || translatePosted_)
        return;
    source_ = FindSelectedText(browser_.get());
    cookieComputed_ = false;
    computeCookie();
    // The flag takes the result of PostMessage: if posting fails it stays false and the next
    // capture can try again.
    translatePosted_ = PostMessage(window_, WM_BAR_TRANSLATE, 0, 0);
}

// Connects on first use. A connection error is turned into false and store_ stays empty, so the
// next caller tries again.
bool TranslationBand::ensureStore() {
    if (store_)
        return true;
    try {
        store_ = ConnectInfoStore();
    } catch (const HResultException&) {
        return false;
    }
    return bool(store_);
}

bool TranslationBand::ensureHelper() {
    if (helper_)
        return true;
    CLSID clsid{};
    return SUCCEEDED(CLSIDFromProgID(kXlateHelperProgId, &clsid)) &&
           SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IidOf<IXlateHelper5>,
                                      helper_.putVoid())) &&
           helper_;
}

// Gives the helper the engine pair that the store holds for this browser window. enginePair_
// changes only after every call has succeeded, so a failure leaves the former pair in place.
bool TranslationBand::useWindowEnginePair() {
    ComBstr pair;
    LONG valid = 0;
    // Asked first: a window that had no pair takes that of an engine
    // registered since.
    if (!ensureStore() || !ensureHelper() ||
        FAILED(store_->IsValidCurrentEnginePair(cookie_, &valid)) ||
        FAILED(store_->get_CurrentEnginePair(cookie_, pair.put())) ||
        FAILED(helper_->SetEnginePair(pair.get() ? pair.get() : ComBstr(u"").get())))
        return false;
    enginePair_ = textOf(pair);
    return true;
}

// The helper must already exist, so callers run useWindowEnginePair or ensureHelper first. Any
// failing query throws, and both callers catch it.
BarFonts TranslationBand::currentFonts() {
    BarFonts fonts;
    ComBstr pair;
    LONG sourcePage = 0, targetPage = 0;
    ComBstr sourceFace, targetFace;
    INT sourceSize = 9, targetSize = 9;
    if (FAILED(helper_->GetCurrentEnginePair(pair.put())) ||
        FAILED(helper_->GetNeedCodePage(pair.get(), &sourcePage, &targetPage)) ||
        FAILED(helper_->GetAppFontInfo(pair.get(), sourceFace.put(), targetFace.put(), &sourceSize,
                                       &targetSize)))
        throw HResultException(E_FAIL);
    fonts.sourceFace = textOf(sourceFace);
    fonts.targetFace = textOf(targetFace);
    fonts.sourceSize = sourceSize;
    fonts.targetSize = targetSize;
    return fonts;
}

void TranslationBand::resetClickedSentence() {
    clicked_.reset();
    rowId_.clear();
    wordId_.clear();
}

// Without an engine the bar says so where its translation would be.
void TranslationBand::showNoEngine() {
    std::fprintf(stderr, "translation bar: no translation engine is registered\n");
    // The old job and the buffered HTML go first, because put_DisplayHTML appends: without the
    // clearing call the notice would follow earlier results.
    job_.reset();
    put_DisplayHTML(nullptr);
    const std::u16string text = std::u16string(kNoEngineRegistered) + u"。" + kNoEngineRemedy +
                                u"そのあと、ページの文を選択して「選択文翻訳」を押してください。";
    put_DisplayHTML(ComBstr(u"<p id=\"NoEngine\">" + text + u"</p>").get());
}

void TranslationBand::translateSourceBuffer() {
    try {
        if (!useWindowEnginePair()) {
            // A missing engine gets a notice in the bar. If an engine is offered but the pair
            // could not be set, the failure goes to the log below.
            if (!TranslationEngineOffered()) {
                showNoEngine();
                return;
            }
            throw HResultException(E_FAIL);
        }
        // The running translation is stopped before its job is replaced. The order after that
        // matters too: the pair set above decides the fonts, and the fonts are needed by Prepare.
        helper_->StopTranslate();
        job_ = MakeComObject<BarTranslationJob>(static_cast<IVeskTranslationBar*>(this));
        // A zoom of -1 means that the size has not been read yet. It is loaded once here, and
        // setZoom passes it to the page.
        if (zoom_ == -1)
            setZoom(ReadZoom(kind_.settingsKey));
        const BarFonts fonts = currentFonts();
        resetClickedSentence();
        // The -1 stands where translateEditedSentence gives a sentence number: this job covers the
        // whole text and not one row of it.
        job_->Prepare(enginePair_, source_, fonts, viewType_, -1);
        // With no text the job is prepared but not started. Otherwise source_ is emptied, so a
        // later request without a new capture does not translate the same text again.
        if (!source_.empty()) {
            source_.clear();
            ThrowIfFailed(helper_->StartTranslate(static_cast<ITranslationSource*>(job_.get())));
        }
    } catch (const HResultException&) {
        std::fprintf(stderr, "translation bar: 非同期翻訳の実行に失敗しました。\n");
    }
}

// Retranslates one sentence inside the existing job, so the job has to be idle: a running one is
// still producing its sentences. Text of exactly kMaxSentence characters is accepted, one more is
// refused with a message.
void TranslationBand::translateEditedSentence() {
    if (!job_ || !job_->Idle())
        return;
    if (source_.size() > kMaxSentence) {
        showPageMessage(u"文が長すぎます。（最大1024文字）");
        return;
    }
    const std::optional<long> sentence = clickedSentence();
    // A row of an older result names no sentence of this job.
    if (!sentence || size_t(*sentence) >= job_->Sentences().size() || !ensureHelper())
        return;
    try {
        const BarFonts fonts = currentFonts();
        // The word numbers belong to the old translation of this sentence, so the chosen word is
        // forgotten while its row stays selected.
        wordId_.clear();
        job_->Prepare(enginePair_, source_, fonts, viewType_, *sentence);
        helper_->StartTranslate(static_cast<ITranslationSource*>(job_.get()));
    } catch (const HResultException&) {
    }
}

// Renders the job's sentences again in the current view. The clicked elements belong to the old
// rendering and are forgotten first. If no job exists yet, an empty one is made to render.
void TranslationBand::redraw() {
    if (!job_)
        job_ = MakeComObject<BarTranslationJob>(static_cast<IVeskTranslationBar*>(this));
    resetClickedSentence();
    job_->Render(viewType_);
}

// Climbs from the element to the TBODY or the element with id "G" that encloses the sentence,
// noting the id of the last TR passed. For a LABEL in a row with id "S3" below a TBODY, rowId_
// becomes "S3" and clicked_ holds everything inside that TBODY. The climb ends after 64 levels,
// and on failure clicked_ is empty.
bool TranslationBand::findSentenceTable(IHTMLElement* element) {
    ComPtr<IHTMLElement> at(element);
    std::u16string row;
    for (int depth = 0; at && depth < 64; ++depth) {
        ComBstr id, tag;
        if (FAILED(at->get_id(id.put())) || FAILED(at->get_tagName(tag.put())))
            break;
        if (textOf(tag) == u"TR")
            row = textOf(id);
        if (textOf(tag) == u"TBODY" || textOf(id) == u"G") {
            ComPtr<IDispatch> all;
            if (FAILED(at->get_all(all.put())) || !all)
                break;
            clicked_ = all.query<IHTMLElementCollection>();
            if (!clicked_)
                break;
            rowId_ = row;
            return true;
        }
        ComPtr<IHTMLElement> parent;
        if (FAILED(at->get_parentElement(parent.put())))
            break;
        at = std::move(parent);
    }
    clicked_.reset();
    return false;
}

// Moves the highlight to the clicked word; anything but a LABEL is ignored and keeps the present
// choice. The old word is turned black while clicked_ and wordId_ still point to it, and only then
// are they changed.
void TranslationBand::selectWordLabel(IHTMLElement* element) {
    ComBstr tag, id;
    if (FAILED(element->get_tagName(tag.put())) || textOf(tag) != u"LABEL")
        return;
    highlightWord(u"black");
    clicked_.reset();
    if (FAILED(element->get_id(id.put())))
        return;
    if (findSentenceTable(element))
        wordId_ = textOf(id);
    highlightWord(u"red");
}

// Returns every match and not just the first, because the same id may occur several times in a
// sentence, and highlighting has to colour all of them. An empty id or no clicked sentence gives
// an empty list.
std::vector<ComPtr<IHTMLElement>> TranslationBand::clickedElements(const std::u16string& id) {
    std::vector<ComPtr<IHTMLElement>> found;
    LONG count = 0;
    if (!clicked_ || id.empty() || FAILED(clicked_->get_length(&count)))
        return found;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> item;
        if (FAILED(clicked_->item(ComVariant(i), ComVariant(i), item.put())) || !item)
            continue;
        ComPtr<IHTMLElement> element = item.query<IHTMLElement>();
        ComBstr elementId;
        if (element && SUCCEEDED(element->get_id(elementId.put())) && textOf(elementId) == id)
            found.push_back(std::move(element));
    }
    return found;
}

// The first character of the row id is skipped and the rest must be digits: "S12" gives 12, while
// "S" alone or an empty id gives no number.
std::optional<long> TranslationBand::clickedSentence() const {
    return rowId_.empty() ? std::nullopt : numberOf(std::u16string_view(rowId_).substr(1));
}

// Colours the word named by the current clicked_ and wordId_. Code that changes either must first
// call this with black, or the old word stays red.
void TranslationBand::highlightWord(const char16_t* color) {
    for (ComPtr<IHTMLElement>& element : clickedElements(wordId_)) {
        ComPtr<IHTMLStyle> style;
        if (SUCCEEDED(element->get_style(style.put())) && style)
            style->put_color(ComVariant(std::u16string_view(color)));
    }
}

ComPtr<IHTMLElement> TranslationBand::elementAt(POINT at) {
    ComPtr<IHTMLDocument2> document = documentOf(hosted_.get());
    ComPtr<IHTMLElement> element;
    if (!document || FAILED(document->elementFromPoint(at.x, at.y, element.put())))
        return nullptr;
    return element;
}

std::u16string TranslationBand::barSelection() {
    return FindSelectedText(hosted_.get());
}

void TranslationBand::prepareAlternatives(POINT at) {
    const std::optional<long> sentence = clickedSentence();
    const std::optional<long> word = numberOf(wordId_);
    // The list is emptied before the checks, so an early return cannot leave the alternatives of
    // another word behind.
    alternatives_.clear();
    if (!sentence || !word || !job_ || !ensureHelper())
        return;
    ComPtr<IDispatch> engine;
    if (FAILED(helper_->GetCurrentEngine(engine.put())) || !engine)
        return;
    alternatives_ = job_->GetAlternatives(engine.get(), *sentence, *word);
    clickPoint_ = at;
    // A single entry offers no choice, so the menu needs at least two. It is opened through a
    // posted command, after the page's context menu call has returned; alternatives_ and
    // clickPoint_ carry the data until then.
    if (alternatives_.size() >= 2)
        PostMessage(window_, WM_COMMAND, ID_BAR_ALTWORDS, 0);
}

void TranslationBand::showAlternatives() {
    ScopedPopupMenu holder;
    HMENU menu = BarAlternativesMenu(alternatives_);
    POINT at = clickPoint_;
    ClientToScreen(window_, &at);
    // No return flag is given, so the chosen item comes back to window_ as WM_COMMAND, and
    // runCommand passes its index to chooseAlternative.
    TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, at.x, at.y, window_, nullptr);
    DestroyMenu(menu);
}

// Puts the chosen wording into the job and then into the page. Job, sentence, word and index are
// checked again, because the choice arrives as a separate message after the menu was built.
void TranslationBand::chooseAlternative(size_t index) {
    const std::optional<long> sentence = clickedSentence();
    const std::optional<long> word = numberOf(wordId_);
    ComPtr<IDispatch> engine;
    if (!job_ || !sentence || !word || index >= alternatives_.size() || !ensureHelper() ||
        FAILED(helper_->GetCurrentEngine(engine.put())) || !engine)
        return;
    const std::u16string cell =
        job_->ReplaceWithAlternative(long(index), engine.get(), *sentence, *word);
    if (cell.empty() || !clicked_)
        return;
    // The highlight is removed before the cell is rewritten, as the word may also be marked
    // outside that cell, and is set again once the elements have been collected anew.
    highlightWord(u"black");
    std::vector<ComPtr<IHTMLElement>> cells = clickedElements(u"J");
    if (!cells.empty()) {
        cells[0]->put_innerHTML(ComBstr(cell).get());
        // The cell's words are new elements: the sentence is found again.
        const std::u16string row = rowId_;
        // The new search starts at the cell and not at the clicked word, so it may pass a
        // different TR or none. The row of the click is put back to keep the sentence number.
        if (findSentenceTable(cells[0].get()))
            rowId_ = row;
    }
    highlightWord(u"red");
}

HRESULT TranslationBand::ShowContextMenu(DWORD, DWORD x, DWORD y, IUnknown*, IDispatch*,
                                         HRESULT* result) {
    if (result)
        *result = S_OK; // the browser's own menu never shows
    // While a translation is running no menu is shown.
    if (!job_ || !job_->Idle())
        return S_OK;
    POINT at{LONG(x), LONG(y)};
    // Selected text takes precedence: it gets the general menu even when the pointer is on a word.
    // Without a selection, a word label is highlighted and offered its alternatives.
    if (!barSelection().empty()) {
        showContextMenu(at);
        return S_OK;
    }
    ComPtr<IHTMLElement> element = elementAt(at);
    ComBstr tag;
    if (element && SUCCEEDED(element->get_tagName(tag.put())) && textOf(tag) == u"LABEL") {
        selectWordLabel(element.get());
        prepareAlternatives(at);
        return S_OK;
    }
    showContextMenu(at);
    return S_OK;
}

void TranslationBand::showContextMenu(POINT at) {
    BarMenuStatus status;
    status.cut = clipboardStatus(hosted_.get(), OLECMDID_CUT);
    status.copy = clipboardStatus(hosted_.get(), OLECMDID_COPY);
    status.paste = clipboardStatus(hosted_.get(), OLECMDID_PASTE);
    status.print = commandStatus(hosted_.get(), OLECMDID_PRINT);
    status.printPreview = commandStatus(hosted_.get(), OLECMDID_PRINTPREVIEW);
    // A negative zoom has not been loaded yet, so the stored size is read for the menu without
    // changing zoom_ or the page.
    HMENU menu = BarContextMenu(status, zoom_ < 0 ? ReadZoom(kind_.settingsKey) : zoom_);
    if (GetMenuItemCount(menu) > 0)
        TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, at.x, at.y, window_, nullptr);
    DestroyMenu(menu);
}

// Carries out the menu commands, which arrive as WM_COMMAND from both popup menus and from the
// message posted by prepareAlternatives.
void TranslationBand::runCommand(UINT id) {
    const BarCommand command = BarCommandOf(id);
    switch (command.kind) {
    case BarCommandKind::Cut:
    case BarCommandKind::Copy:
    case BarCommandKind::Paste:
        if (hosted_)
            hosted_->ExecWB(command.kind == BarCommandKind::Cut    ? OLECMDID_CUT
                            : command.kind == BarCommandKind::Copy ? OLECMDID_COPY
                                                                   : OLECMDID_PASTE,
                            OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
        break;
    case BarCommandKind::Print:
    case BarCommandKind::PrintPreview:
        // The red word mark is taken off so that it does not appear in print. The page's view
        // switch is disabled around the call and has to be enabled again on every way out of this
        // case.
        highlightWord(u"black");
        put_EnabledViewType(0);
        if (hosted_)
            hosted_->ExecWB(command.kind == BarCommandKind::Print ? OLECMDID_PRINT
                                                                  : OLECMDID_PRINTPREVIEW,
                            OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
        put_EnabledViewType(1);
        break;
    case BarCommandKind::AltWords:
        showAlternatives();
        break;
    case BarCommandKind::Alternative:
        chooseAlternative(command.index);
        break;
    case BarCommandKind::TextSize:
        setZoom(kBarTextSizes[command.index]);
        break;
    // The settings program is started through its COM class. If it is not registered or cannot be
    // created, the command does nothing.
    case BarCommandKind::Settings: {
        CLSID clsid{};
        ComPtr<IDravoAppletInterface> applet;
        if (SUCCEEDED(CLSIDFromProgID(u"QnSettingsDesk.Application", &clsid)) &&
            SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IidOf<IDravoAppletInterface>,
                                       applet.putVoid())) &&
            applet)
            applet->Command(0, nullptr, nullptr);
        break;
    }
    case BarCommandKind::None:
        break;
    }
}

// Gives 12 when the key cannot be opened, or when the value is missing or lies outside the range
// from the first to the last menu size.
int TranslationBand::ReadZoom(const char16_t* settingsKey) {
    ScopedKey key;
    if (!key.Open(HKEY_CURRENT_USER, settingsKey))
        return 12;
    // A size the menu offers, or the default.
    return int(key.numberWithin(u"Zoom", kBarTextSizes.front(), kBarTextSizes.back()).value_or(12));
}

void TranslationBand::setZoom(int size) {
    // An unchanged size returns early, with no script call and no registry write.
    if (size == zoom_)
        return;
    zoom_ = size;
    // For size 12 the statement is pointSet(12);. If the page is not ready the script is skipped,
    // but the size is still kept and stored under the key of this kind of bar, so the two bars
    // have separate sizes.
    runPageScript(u"pointSet(" + decimal(size) + u");");
    ScopedKey key;
    if (key.Create(HKEY_CURRENT_USER, kind_.settingsKey))
        key.setNumber(u"Zoom", DWORD(size));
}
