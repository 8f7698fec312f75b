#pragma once
// The translation bar: an explorer bar of the browser window that shows the
// page's selected text translated, in its own page (a browser control in
// the bar's window), interlinear, side by side, source or target only. Its
// page calls it as window.external; it runs the page's functions by name.
// The horizontal and the vertical bar differ only in the values of their
// BandKind.

#include "addinhelper/xlatehelperinterfaces.h"
#include "browser/bar/bartranslationjob.h"
#include "framework/ieinfoserver.h"
#include "platform/browser/bandinterfaces.h"
#include "platform/browser/htmldocument.h"
#include "platform/browser/webbrowser.h"
#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"
#include "platform/com/persist.h"
#include "platform/ui/windowmessage.h"

#include <mutex>

struct BandKind {
    CLSID clsid;
    IID iid; // its dual interface, the same as IVeskTranslationBar
    const char16_t* progId;
    const char16_t* description;
    int page; // the number of its page
    long initialView;
    POINT minSize, maxSize, integral;
    const char16_t* settingsKey; // under HKEY_CURRENT_USER
};

extern const BandKind kHorizontalBand;
extern const BandKind kVerticalBand;

class TranslationBand
    : public DispatchObjectOf<IVeskTranslationBar, IObjectWithSite, IDeskBand, IPersistStream,
                              IInputObject, IDocHostUIHandlerDispatch, ISupportErrorInfo> {
public:
    static constexpr UINT WM_BAR_TRANSLATE = WM_USER + 1;
    static constexpr UINT WM_BAR_TRANSLATEDROP = WM_USER + 2;
    static constexpr UINT WM_BAR_TRANSLATESENTENCE = WM_USER + 3;
    static constexpr UINT WM_BAR_REDRAW = WM_USER + 4;
    // The longest sentence translated again, in UTF-16 units.
    static constexpr size_t kMaxSentence = 1024;

    explicit TranslationBand(const BandKind& kind);
    ~TranslationBand() override;

    HRESULT QueryInterface(REFIID riid, void** object) override;

    // The page-script interface.
    HRESULT get_DisplayHTML(BSTR* html) override;
    HRESULT put_DisplayHTML(BSTR html) override;
    HRESULT get_SideBySide(SHORT* view) override;
    HRESULT put_SideBySide(SHORT view) override;
    HRESULT put_EnabledViewType(SHORT enabled) override;
    HRESULT put_VisibleStop(SHORT visible) override;
    HRESULT VBStopTranslate() override;
    HRESULT RrEzurelate(IDispatch* dispSrcElement) override;
    HRESULT OnClickContents(IDispatch* dispEvent) override;

    HRESULT SetSite(IUnknown* site) override;
    HRESULT GetSite(REFIID iid, void** site) override;
    HRESULT GetWindow(HWND* window) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT ShowDW(BOOL show) override;
    HRESULT CloseDW(DWORD reserved) override;
    HRESULT ResizeBorderDW(const RECT*, IUnknown*, BOOL) override { return E_NOTIMPL; }
    HRESULT GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) override;
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream*) override { return S_OK; }
    HRESULT Save(IStream*, BOOL) override { return S_OK; }
    HRESULT GetSizeMax(ULONGLONG* size) override { return size ? E_NOTIMPL : E_POINTER; }
    HRESULT UIActivateIO(BOOL, MSG*) override { return hosted_ ? S_OK : E_FAIL; }
    HRESULT HasFocusIO() override { return S_FALSE; }
    HRESULT TranslateAcceleratorIO(MSG*) override { return S_FALSE; }
    HRESULT ShowContextMenu(DWORD id, DWORD x, DWORD y, IUnknown* target, IDispatch* object,
                            HRESULT* result) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

    long ViewType() const { return viewType_; }
    LONG Cookie() const { return cookie_; }
    BarTranslationJob* Job() const { return job_.get(); }
    // The text size shown, in points; 12 until the user chose one.
    static int ReadZoom(const char16_t* settingsKey);

private:
    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool createHostedControl();
    void runPageScript(const std::u16string& statement);
    void showPageMessage(const std::u16string& text);
    void computeCookie();
    void captureSelection();
    bool useWindowEnginePair();
    bool ensureHelper();
    bool ensureStore();
    BarFonts currentFonts();
    void resetClickedSentence();
    void showNoEngine();
    void translateSourceBuffer();
    void translateEditedSentence();
    void redraw();
    bool findSentenceTable(IHTMLElement* element);
    void selectWordLabel(IHTMLElement* element);
    void highlightWord(const char16_t* color);
    // The clicked sentence's elements with the id.
    std::vector<ComPtr<IHTMLElement>> clickedElements(const std::u16string& id);
    std::optional<long> clickedSentence() const;
    void prepareAlternatives(POINT at);
    void showAlternatives();
    void chooseAlternative(size_t index);
    void showContextMenu(POINT at);
    void runCommand(UINT id);
    void setZoom(int size);
    ComPtr<IHTMLElement> elementAt(POINT at);
    std::u16string barSelection();
    void stopAndDropJob();

    const BandKind& kind_;
    HWND window_ = nullptr;
    ComPtr<IUnknown> site_;
    ComPtr<IWebBrowser2> browser_;
    HWND top_ = nullptr;
    ComPtr<IInputObjectSite> inputSite_;
    std::u16string source_;
    ComPtr<IIEInfoServer> store_;
    ComPtr<IXlateHelper5> helper_;
    bool cookieComputed_ = false;
    bool translatePosted_ = false;
    std::mutex pendingLock_;
    std::u16string pending_;
    long viewType_ = eSideBySide;
    ComPtr<IHTMLElementCollection> clicked_;
    std::u16string rowId_;
    std::u16string wordId_;
    LONG cookie_ = 0;
    std::u16string enginePair_;
    ComPtr<BarTranslationJob> job_;
    ComPtr<IWebBrowser2> hosted_;
    int zoom_ = -1;
    POINT clickPoint_{};
    std::vector<std::u16string> alternatives_;
};
