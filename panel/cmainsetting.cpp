/*
 * Carries the general page's values between the registry, a shared MainSettings object and the
 * page's controls. RegisterTemplate lays out the controls under the template id that the
 * constructor names; OnInitDialog then copies the values into them. Edits stay in the controls
 * until OnOK copies them back and saves them, so leaving the page without OK changes nothing. The
 * interval number is derived from the slider by showInterval and is never read back.
 */
#include "panel/cmainsetting.h"

#include "panel/paneltexts.h"
#include "panel/qndockpreffile.h"
#include "platform/ui/resources.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

// The page keeps a reference, not a copy, so the settings object must outlive it.
CMainSetting::CMainSetting(MainSettings& values)
    : PropertyPage(PanelTemplateName(kTemplateId)), values_(values) {}

void CMainSetting::RegisterTemplate() {
    RegisterPanelTemplate(
        kTemplateId,
        {QString::fromUtf8("全般"), [](QWidget& page) {
             auto* grid = new QGridLayout(&page);
             int row = 0;
             for (auto [id, text] :
                  {std::pair{IDC_TOPMOST, "最も前面に表示する(&T)"},
                   std::pair{IDC_DBLCLK_TRYIN, "ダブルクリックで非表示にする(&D)"},
                   std::pair{IDC_SHOW_QI, "クイック翻訳アイコンを表示する(&I)"}})
                 grid->addWidget(MakeControl<QCheckBox>(&page, id, QString::fromUtf8(text)), row++,
                                 0, 1, 4);
             // Radio buttons under one parent exclude each other in Qt, so checking one clears the
             // other and OnOK needs to read just this one.
             grid->addWidget(MakeControl<QRadioButton>(&page, IDC_QI_ALWAYS,
                                                       QString::fromUtf8("常に表示する(&W)")),
                             row++, 0, 1, 4);
             grid->addWidget(
                 MakeControl<QRadioButton>(&page, IDC_QI_WHEN_HIDDEN,
                                           PanelDisplayName() +
                                               QString::fromUtf8("が非表示のときだけ表示する(&H)")),
                 row++, 0, 1, 4);
             // The row number advances only at the unit label, which keeps both captions, the
             // slider, the number and the unit on row 5, after three check boxes and two radio
             // buttons.
             grid->addWidget(new QLabel(QString::fromUtf8("速い"), &page), row, 0);
             auto* slider = new QSlider(Qt::Horizontal, &page);
             // The slider is created directly, so it needs its id set here for GetDlgItem to find
             // it.
             SetDlgCtrlID(slider, IDC_QI_INTERVAL);
             grid->addWidget(slider, row, 1);
             grid->addWidget(new QLabel(QString::fromUtf8("遅い"), &page), row, 2);
             auto* number = MakeControl<QLineEdit>(&page, IDC_QI_INTERVAL_NUMBER, QString());
             number->setReadOnly(true);
             number->setMaximumWidth(60);
             grid->addWidget(number, row, 3);
             grid->addWidget(new QLabel(QStringLiteral("ms"), &page), row++, 4);
             grid->addWidget(MakeControl<QPushButton>(&page, IDC_QI_INTERVAL_DEFAULT,
                                                      QString::fromUtf8("標準(&S)")),
                             row++, 3, 1, 2);
             // Row is now 7, below the last control; the empty row takes the spare height and
             // keeps the controls together at the top.
             grid->setRowStretch(row, 1);
         }});
}

void MainSettings::Load() {
    // The defaults below repeat the member initializers, so an empty section loads the same values
    // as a fresh object. Change both together. A stored interval of 50 is below the limit of 100
    // and loads as 500.
    QnDockPrefFile prefs("EnvMain");
    topmost = prefs.GetNumber("Topmost", 0) != 0;
    dblClkTryIn = prefs.GetNumber("DblClkTryIn", 1) != 0;
    showQI = prefs.GetNumber("ShowQI", 0) != 0;
    qiMode = prefs.GetNumber("QIMode", 2, 1, 2);
    qiInterval = prefs.GetNumber("QIInterval", kIntervalDefault, kIntervalLowest, kIntervalHighest);
}

void MainSettings::Save() const {
    QnDockPrefFile prefs("EnvMain");
    prefs.SetLong("Topmost", topmost);
    prefs.SetLong("DblClkTryIn", dblClkTryIn);
    prefs.SetLong("ShowQI", showQI);
    prefs.SetLong("QIMode", qiMode);
    prefs.SetLong("QIInterval", qiInterval);
}

bool CMainSetting::OnInitDialog() {
    auto* slider = static_cast<QSlider*>(GetDlgItem(IDC_QI_INTERVAL));
    // The range must come before the value: a new QSlider ends at 99 and would cut an interval of
    // 500 down to that.
    slider->setRange(MainSettings::kIntervalLowest, MainSettings::kIntervalHighest);
    slider->setPageStep(100);
    slider->setSingleStep(10);
    slider->setValue(values_.qiInterval);
    // Connected after the value is set, so filling the slider sends no signal; the call to
    // showInterval below writes the first number.
    QObject::connect(slider, &QSlider::valueChanged, this, [this] { showInterval(); });
    CheckDlgButton(this, IDC_TOPMOST, values_.topmost);
    CheckDlgButton(this, IDC_DBLCLK_TRYIN, values_.dblClkTryIn);
    CheckDlgButton(this, IDC_SHOW_QI, values_.showQI);
    CheckDlgButton(this, values_.qiMode == 1 ? IDC_QI_ALWAYS : IDC_QI_WHEN_HIDDEN, BST_CHECKED);
    showInterval();
    return true;
}

bool CMainSetting::OnCommand(int id) {
    if (id != IDC_QI_INTERVAL_DEFAULT)
        return false;
    // Moves the control alone; the stored interval stays as it was until OnOK.
    static_cast<QSlider*>(GetDlgItem(IDC_QI_INTERVAL))->setValue(MainSettings::kIntervalDefault);
    showInterval();
    return true;
}

void CMainSetting::showInterval() {
    SetWindowText(GetDlgItem(IDC_QI_INTERVAL_NUMBER),
                  QString::number(static_cast<QSlider*>(GetDlgItem(IDC_QI_INTERVAL))->value()));
}

void CMainSetting::OnOK() {
    values_.topmost = IsDlgButtonChecked(this, IDC_TOPMOST);
    values_.dblClkTryIn = IsDlgButtonChecked(this, IDC_DBLCLK_TRYIN);
    values_.showQI = IsDlgButtonChecked(this, IDC_SHOW_QI);
    // Yields 1 or 2 and nothing else, which stays within the limits Load checks.
    values_.qiMode = IsDlgButtonChecked(this, IDC_QI_ALWAYS) ? 1 : 2;
    values_.qiInterval = static_cast<QSlider*>(GetDlgItem(IDC_QI_INTERVAL))->value();
    values_.Save();
}
