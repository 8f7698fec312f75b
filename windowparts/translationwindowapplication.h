#pragma once
// What the quick window's and the typing translator's automation objects
// share: the members both interfaces have, done the same way on the
// program's one window. `Window` is the program's window class; each
// program says how its window is had (made when missing, with or without
// its frame). Failures come back as HRESULTs with error information.

#include "framework/appbase.h"
#include "platform/com/combstr.h"
#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"
#include "platform/com/hresultexception.h"
#include "platform/ui/appcommands.h"
#include "platform/ui/windowmessage.h"
#include "platform/ui/windowops.h"
#include "windowparts/automationtext.h"

#include <string>

template <class Window, class Primary, class... Others>
class TranslationWindowApplication : public DispatchObjectOf<Primary, Others...> {
public:
    HRESULT GetEngineEtc(IDispatch** engine, IDispatch** prefs, IDispatch** engineSpec) override {
        if (!engine || !prefs || !engineSpec)
            return E_POINTER;
        *engine = *prefs = *engineSpec = nullptr;
        return call([&] {
            Window& main = window();
            ComPtr<IDispatch> started = main.GetTranslationEngine();
            ComPtr<IDispatch> options = main.GetEnginePreferences();
            ComPtr<IDispatch> description = main.GetEngineInfo();
            *engine = started.detach();
            *prefs = options.detach();
            *engineSpec = description.detach();
        });
    }
    HRESULT SetEngineEtc(IDispatch* engine, IDispatch* prefs, IDispatch* engineSpec) override {
        return call([&] { window().ReplaceSuiteObjects(engine, prefs, engineSpec); });
    }
    HRESULT put_WindowTitle(BSTR title) override {
        return call([&] { window().SetWindowTitle(AnsiOfBstr(title)); });
    }
    HRESULT put_SourceText(BSTR text) override {
        return call([&] { window().SetSourceText(TextOfBstr(text)); });
    }
    HRESULT put_HelpFilePath(BSTR path) override {
        return call([&] { window().SetHelpFilePath(AnsiOfBstr(path)); });
    }
    HRESULT SetWindowRect(LONG x, LONG y, LONG width, LONG height) override {
        return call([&] { window().SetWindowRectangle({x, y, x + width, y + height}); });
    }

    HRESULT GetHwnd(LONG* handle) override {
        if (!handle)
            return E_POINTER;
        Window* main = Window::Get();
        *handle = main ? HwndToLong(main->GetFrameHandle()) : 0;
        return S_OK;
    }
    HRESULT Quit(LONG*) override {
        if (Window* main = Window::Get(); main && main->HasFrameWindow())
            PostMessage(HwndOf(main), WM_COMMAND, ID_APP_EXIT, 0);
        return S_OK;
    }

    // Opens the help file (the one a client named, else the program's).
    static void ShowProgramHelp(const std::string& clientHelpFile) {
        if (AppBase* app = AppBase::Instance()) {
            if (!clientHelpFile.empty())
                app->ShowHelp(clientHelpFile, 0);
            else
                app->WinHelp(0, 0);
        }
    }

    // Every interface but this one's own.
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override {
        return riid == IidOf<Primary> ||
                       ((riid == IidOf<Others> && IidOf<Others> != IidOf<ISupportErrorInfo>) || ...)
                   ? S_OK
                   : S_FALSE;
    }

protected:
    // `progId` and `failure` name the object and what went wrong in the
    // error information of a failed call.
    TranslationWindowApplication(const char16_t* progId, const char16_t* failure)
        : fProgId(progId), fFailure(failure) {}

    // The program's window, made when missing.
    virtual Window& window() = 0;

    // Runs `work`; a failure becomes the HRESULT, with error information.
    template <class Work> HRESULT call(Work work) {
        try {
            work();
            return S_OK;
        } catch (const HResultException& e) {
            SetThreadErrorInfo(IidOf<Primary>, fProgId, fFailure);
            return e.hr();
        } catch (...) {
            SetThreadErrorInfo(IidOf<Primary>, fProgId, fFailure);
            return E_FAIL;
        }
    }

private:
    const char16_t* fProgId;
    const char16_t* fFailure;
};
