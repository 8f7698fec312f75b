/*
 * Runs the settings page that registers and removes the Word and Ichitaro add-ins. The
 * installation data is read once in the constructor, and the check boxes are set from the add-in
 * status when the page loads. A click takes effect at once: mayChange first decides whether the
 * change is allowed, then the Word path works through each version while the Ichitaro path starts
 * the program with its add-in file. SaveToPrefs writes nothing and only stops the timer, which
 * otherwise keeps refreshing the Ichitaro box.
 */
#include "settings/addinoptions.h"

#include "framework/textconversions.h"
#include "framework/uilanguage.h"
#include "platform/com/combstr.h"
#include "platform/com/serverlibrary.h"
#include "platform/registry/registry.h"
#include "platform/ui/resources.h"
#include "settings/addinmessages.h"
#include "settings/addinstatus.h"
#include "settings/applicationlistdialog.h"
#include "settings/cwaitdialog.h"
#include "settings/programstart.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTimerMs = 500;
constexpr int kTaroStartWaitMs = 10000;
constexpr char kWordAddins[] = "Software\\Microsoft\\Office\\Word\\Addins\\";
constexpr const char* kTaroExecutables[] = {"TARO16.EXE", "TARO15.EXE", "TARO14.EXE", "TARO13.EXE"};
constexpr const char* kWordNames[kWordVersionCount] = {"Microsoft Word 2003", "Microsoft Word 2002",
                                                       "Microsoft Word 2000"};
// Parallel to taroProgId: index 0 is version 16, index 3 is version 13.
constexpr const char* kTaroNames[kTaroVersionCount] = {
    "ジャストシステム 一太郎 2006", "ジャストシステム 一太郎 2005", "ジャストシステム 一太郎 2004",
    "ジャストシステム 一太郎 13"};

// Only the Japanese page gets the Ichitaro box, so code that looks up IDC_TARO outside its click
// handler must expect null.
void buildPage(QWidget& page, bool japanese) {
    auto* outer = new QVBoxLayout(&page);
    auto* group = new QGroupBox(japanese ? QString::fromUtf8("翻訳アドインの登録／解除")
                                         : QStringLiteral("Office Addins"),
                                &page);
    outer->addWidget(group);
    outer->addStretch();
    auto* boxes = new QVBoxLayout(group);
    boxes->addWidget(
        MakeControl<QCheckBox>(group, AddinOptions::IDC_WORD,
                               japanese ? QString::fromUtf8("Microsoft Word アドインを使用する")
                                        : QStringLiteral("Microsoft Word 2000/2002 Addin")));
    if (japanese)
        boxes->addWidget(
            MakeControl<QCheckBox>(group, AddinOptions::IDC_TARO,
                                   QString::fromUtf8("ジャストシステム一太郎 アドインを使用する")));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(MakeControl<QPushButton>(group, AddinOptions::IDC_APPLICATIONS,
                                            japanese ? QString::fromUtf8("対応アプリケーション一覧")
                                                     : QStringLiteral("Application")));
    boxes->addLayout(row);
}

// Checked when registered, unchecked when only installed, else disabled.
void setFromStatus(QCheckBox* box, int status) {
    box->setChecked(status & kAddinRegistered);
    box->setEnabled(status & (kAddinInstalled | kAddinRegistered));
}

} // namespace

int WaitModeOf(WordVersion version) {
    constexpr int kModes[kWordVersionCount] = {
        CWaitDialog::kWord2003Mode, CWaitDialog::kWord2002Mode, CWaitDialog::kWord2000Mode};
    return kModes[version];
}

// The inverse of WaitModeOf. An unknown mode gives kWordVersionCount, which RemoveWordVersion
// turns away before indexing anything with it.
WordVersion WordVersionOfWaitMode(int mode) {
    for (int version = 0; version < kWordVersionCount; ++version) {
        if (WaitModeOf(WordVersion(version)) == mode)
            return WordVersion(version);
    }
    return kWordVersionCount;
}

AddinOptions::AddinOptions(RunningApplicationSources running)
    : PreferencesEditorPage(kTemplateId), installation_(AddinInstallation::Read()),
      machineTaroVersion_(MachineTaroVersion(installation_)), running_(std::move(running)) {
    // The remover is needed only if some Word version has an add-in to take out, so it isn't
    // registered otherwise.
    if (WordStatusOfAll(installation_) & (kAddinInstalled | kAddinRegistered))
        remover_.RegisterRemover();
    // The timer is only connected here; it starts in LoadFromPrefs, once there are boxes to
    // update.
    connect(&timer_, &QTimer::timeout, this, [this] { UpdateControlStates(); });
}

void AddinOptions::RegisterTemplates() {
    RegisterDialogTemplate(
        ResourceName(kTemplateId, kUILanguageEnglish),
        {QStringLiteral("Add-ins"), [](QWidget& page) { buildPage(page, false); }});
    RegisterDialogTemplate(
        ResourceName(kTemplateId, kUILanguageJapanese),
        {QString::fromUtf8("アドイン"), [](QWidget& page) { buildPage(page, true); }});
    CWaitDialog::RegisterTemplates();
    ApplicationListDialog::RegisterTemplates();
}

// The cast is unchecked, so pass only the ids of check boxes, not IDC_APPLICATIONS, which is a
// push button. The result is null when the page's language has no such box.
QCheckBox* AddinOptions::box(int id) const {
    return static_cast<QCheckBox*>(GetDlgItem(id));
}

void AddinOptions::LoadFromPrefs() {
    // Later calls do nothing, so a repeated load can't overwrite the state of the boxes.
    if (loaded_)
        return;
    loaded_ = true;
    timer_.start(kTimerMs);
    setFromStatus(box(IDC_WORD), WordStatusOfAll(installation_));
    if (QCheckBox* taro = box(IDC_TARO))
        setFromStatus(taro, TaroStatus(installation_, machineTaroVersion_, true));
}

void AddinOptions::SaveToPrefs() {
    timer_.stop();
}

// Called every 500 ms while the timer runs. Only the Ichitaro box follows the current status; the
// Word box is set from its status just once, at load.
void AddinOptions::UpdateControlStates() {
    if (QCheckBox* taro = box(IDC_TARO); taro && loaded_)
        setFromStatus(taro, TaroStatus(installation_, machineTaroVersion_, false));
}

bool AddinOptions::OnSetActive() {
    // Restarts the refresh that SaveToPrefs stopped. Before the first load the timer stays off, as
    // LoadFromPrefs starts it.
    if (loaded_ && !timer_.isActive())
        timer_.start(kTimerMs);
    return PreferencesEditorPage::OnSetActive();
}

bool AddinOptions::OnCommand(int id) {
    switch (id) {
    case IDC_WORD:
        onWordClicked();
        return true;
    case IDC_TARO:
        onTaroClicked();
        return true;
    case IDC_APPLICATIONS:
        onApplicationList();
        return true;
    default:
        return false;
    }
}

// Decides whether a click may go ahead. It needs write access to the machine-wide key and none of
// the given applications running; the second test is skipped if the first fails, so the user gets
// one refusal at a time.
bool AddinOptions::mayChange(QCheckBox* box, const std::string& title,
                             const std::vector<std::string>& executables,
                             const std::string& message) {
    HKEY machine = nullptr;
    bool allowed = true;
    // Opened only to test for write access, hence closed again at once.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Varnel", 0, KEY_WRITE, &machine) ==
        ERROR_SUCCESS) {
        RegCloseKey(machine);
    } else {
        ShowAddinWarning("標準ユーザまたは同等以上の権限が必要です。\n\n"
                         "レジストリへの書き込みができません。\n\n管理者に相談してください。");
        allowed = false;
    }
    if (allowed && IsApplicationRunning(running_, title, executables, message))
        allowed = false;
    // The click has already switched the box, so a refusal switches it back to what it showed
    // before.
    if (!allowed)
        box->setChecked(!box->isChecked());
    return allowed;
}

void AddinOptions::onWordClicked() {
    QCheckBox* word = box(IDC_WORD);
    if (!mayChange(word, "Microsoft Word", {"WINWORD.EXE"},
                   "Microsoft Office 2003 アプリケーションをすべて終了してください。"))
        return;
    // The box already shows the wanted state: checked means register, unchecked means remove. One
    // box stands for all Word versions, so each is tried in turn and those with nothing to do are
    // skipped.
    const bool install = word->isChecked();
    for (int version = 0; version < kWordVersionCount; ++version) {
        if (install) {
            registerWordVersion(WordVersion(version));
        } else if (WordStatus(installation_, WordVersion(version)) & kAddinRegistered) {
            // Removal is run by the wait dialog, which knows only its mode; the callback turns
            // that back into the version.
            CWaitDialog wait([this](int mode) { RemoveWordVersion(WordVersionOfWaitMode(mode)); },
                             WaitModeOf(WordVersion(version)), this);
            wait.DoModal();
        }
    }
}

// Acts only on a version whose add-in is installed but not yet registered. The installed record is
// set to 1 only after DllRegisterServer was reached and succeeded.
void AddinOptions::registerWordVersion(WordVersion version) {
    const int status = WordStatus(installation_, version);
    if (!(status & kAddinInstalled) || (status & kAddinRegistered))
        return;
    const ServerLibraryCall call = CallServerLibraryEntry(
        AddinPath(installation_.addinFolder, installation_.word[size_t(version)].addinFile),
        "DllRegisterServer");
    if (call.outcome == ServerLibraryCall::Called && SUCCEEDED(call.result)) {
        WriteInstalledRecord(WordVersionName(version), 1);
        return;
    }
    // The call's own result counts only if the entry was reached. Otherwise a system error number
    // takes its place: a library that didn't load is shown as "status = 0000007e", a missing entry
    // as "status = 0000007f".
    DWORD number = DWORD(call.result);
    if (call.outcome == ServerLibraryCall::NotLoaded)
        number = ERROR_MOD_NOT_FOUND;
    else if (call.outcome == ServerLibraryCall::NoEntry)
        number = ERROR_PROC_NOT_FOUND;
    ShowAddinError("アドインの登録に失敗しました。", call.error, number);
}

// Removes one registered add-in. The remover is called only if the add-in is installed and
// officeCall is set, but the user's Word add-in key and the installed record are cleared either
// way.
void AddinOptions::RemoveWordVersion(WordVersion version) {
    if (version >= kWordVersionCount)
        return;
    const int status = WordStatus(installation_, version);
    if (!(status & kAddinRegistered))
        return;
    const std::string& addinProgId = installation_.word[size_t(version)].addinProgId;
    if ((status & kAddinInstalled) && installation_.officeCall) {
        // The stop DLL is unregistered for the duration of the remover's call and registered again
        // after it. Both steps are skipped if no server file is found for its ProgID.
        const std::string stopServer = ServerFileOfProgId(installation_.stopDllProgId);
        if (!stopServer.empty())
            CallServerLibraryEntry(stopServer, "DllUnregisterServer");
        LONG waitTime = LONG(installation_.waitTime);
        // detach gives up the wrapper's ownership because the remover takes a pointer to the BSTR,
        // so it has to be freed by hand below.
        BSTR argument = ComBstr(MultiByteToWide(addinProgId)).detach();
        remover_.CallRemover(&waitTime, &argument);
        SysFreeString(argument);
        if (!stopServer.empty())
            CallServerLibraryEntry(stopServer, "DllRegisterServer");
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, (kWordAddins + addinProgId).c_str());
    WriteInstalledRecord(WordVersionName(version), 0);
}

void AddinOptions::onTaroClicked() {
    QCheckBox* taro = box(IDC_TARO);
    if (!mayChange(taro, "一太郎", {std::begin(kTaroExecutables), std::end(kTaroExecutables)},
                   "一太郎が動作している場合は終了させてください。"))
        return;
    changeTaroAddin(taro->isChecked());
}

// Installing and removing start Ichitaro in the same way, with the add-in file as argument; only
// the record written afterwards differs. Removing an add-in that isn't registered ends here
// without starting anything.
void AddinOptions::changeTaroAddin(bool install) {
    if (!install && !(TaroStatus(installation_, machineTaroVersion_, true) & kAddinRegistered))
        return;
    std::string taro;
    // Goes from version 16 down to 13 and stops at the first with a server file, so with 15 and 13
    // present, 15 is started.
    for (const std::string& progId : installation_.taroProgId) {
        taro = ServerFileOfProgId(progId);
        if (!taro.empty())
            break;
    }
    if (taro.empty()) {
        ShowAddinWarning("一太郎が見つかりません。");
        return;
    }
    ProgramStartFailure failure;
    if (!StartProgramBriefly(taro,
                             {AddinPath(installation_.addinFolder, installation_.taroAddinFile)},
                             kTaroStartWaitMs, failure)) {
        ShowAddinError("一太郎の起動に失敗しました。", failure.text, failure.number);
        return;
    }
    // Reached only after a successful start, so a failure leaves the old record. The value is the
    // version number rather than a flag, with 0 for removed.
    WriteInstalledRecord("Taro", install ? machineTaroVersion_ : 0);
}

void AddinOptions::onApplicationList() {
    std::vector<ApplicationListDialog::Row> rows;
    for (int version = 0; version < kWordVersionCount; ++version) {
        // Versions for which the installer recorded no ProgID are left out of the list, here and
        // for Ichitaro below.
        if (!installation_.word[size_t(version)].progId.empty())
            rows.push_back({kWordNames[version], WordStatus(installation_, WordVersion(version))});
    }
    for (int index = 0; index < kTaroVersionCount; ++index) {
        const std::string& progId = installation_.taroProgId[size_t(index)];
        if (progId.empty())
            continue;
        // An Ichitaro version without a server file is still listed, with status 0. The others
        // share one status, since TaroStatus isn't asked per version.
        const int status = ServerFileOfProgId(progId).empty()
                               ? 0
                               : TaroStatus(installation_, machineTaroVersion_, true);
        rows.push_back({kTaroNames[index], status});
    }
    ApplicationListDialog list(std::move(rows), this);
    list.DoModal();
}
