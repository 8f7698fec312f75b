// QnGrabber: the COM local server that hands out the selected text of the
// frontmost application. "RegServer" and "UnregServer" also write and
// remove the table of copy commands; started by COM it serves until its
// last client lets go (and while it holds a clipboard it put back).

#include "framework/comserverstart.h"
#include "framework/uilanguagepreference.h"
#include "helpers/grabber/copycommands.h"
#include "helpers/grabber/selectionsniffer.h"
#include "platform/ui/uiapplication.h"

#include <QString>

namespace {

bool hasSwitch(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if ((argument.startsWith('-') || argument.startsWith('/')) &&
            argument.mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

class GrabberApplication : public UiApplication {
public:
    using UiApplication::UiApplication;

    bool InitInstance() override {
        CCommandLineInfo info;
        return HandleCommandLine(module_,
                                 {ObjectMapEntryFor<SelectionSniffer>(SelectionSnifferClass())},
                                 info, GrabberRegistration());
    }

private:
    AppComModule module_;
};

} // namespace

int main(int argc, char** argv) {
    SettleUILanguage({});
    const bool unregister = hasSwitch(argc, argv, "UnregServer");
    const bool reg = hasSwitch(argc, argv, "RegServer");
    GrabberApplication application(argc, argv);
    const int result = application.Run();
    if (unregister)
        RemoveCopyCommands();
    else if (reg) {
        WriteDefaultCopyCommands();
        if (result == 0 && !DescribeSelectionSnifferClassKey())
            return 1;
    }
    return result;
}
