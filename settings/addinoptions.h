#pragma once
// The add-in page of the settings sheet: switches the suite's add-ins for
// Word (2000 to 2003) and Ichitaro (13 to 16) on and off at the moment a box
// is clicked, refusing while the application runs or the user may not write
// the machine's keys, and lists the supported applications with what was
// found. Word add-ins are registered through their own DllRegisterServer
// and taken out of Word with the Office add-in remover; the Ichitaro add-in
// by starting Ichitaro with it. OK and Cancel change nothing here.

#include "settings/addininstallation.h"
#include "settings/officeaddinremover.h"
#include "settings/preferenceseditorpage.h"
#include "settings/runningapplication.h"

#include <QTimer>

class QCheckBox;

class AddinOptions : public PreferencesEditorPage {
public:
    static constexpr int kTemplateId = 222;
    static constexpr int IDC_WORD = 1201;
    // Only in the Japanese template.
    static constexpr int IDC_TARO = 1202;
    static constexpr int IDC_APPLICATIONS = 1203;

    // Reads the installation data, fixes the machine's Ichitaro version and,
    // when a Word version is installed or registered, registers the remover.
    explicit AddinOptions(RunningApplicationSources running = DesktopRunningApplicationSources());

    static void RegisterTemplates();

    // Takes one Word version's add-in out: the remover (when Word and the
    // remover are there and it is to be called), then Word's add-in key.
    void RemoveWordVersion(WordVersion version);

    const AddinInstallation& Installation() const { return installation_; }
    bool HasRemover() const { return remover_.IsPresent(); }

protected:
    // Once: the boxes from the status, the timer that keeps the Ichitaro box
    // following its add-in's own flag.
    void LoadFromPrefs() override;
    // Stops the timer.
    void SaveToPrefs() override;
    // The Ichitaro box from its status, without writing the record.
    void UpdateControlStates() override;
    bool OnSetActive() override;
    bool OnCommand(int id) override;

private:
    void onWordClicked();
    void onTaroClicked();
    void onApplicationList();
    // The write-rights check and the running check; a failing one puts the
    // box back.
    bool mayChange(QCheckBox* box, const std::string& title,
                   const std::vector<std::string>& executables, const std::string& message);
    void registerWordVersion(WordVersion version);
    void changeTaroAddin(bool install);
    QCheckBox* box(int id) const;

    AddinInstallation installation_;
    int machineTaroVersion_ = 0;
    OfficeAddinRemover remover_;
    RunningApplicationSources running_;
    QTimer timer_;
    bool loaded_ = false;
};

// The modes of the wait dialog by Word version, and back.
int WaitModeOf(WordVersion version);
WordVersion WordVersionOfWaitMode(int mode);
