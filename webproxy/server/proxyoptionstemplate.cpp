// The options window's layout: the web translator's own settings, then
// the upstream proxy's, then the line that says when changes apply and
// the line for mistakes, then OK and Cancel.

#include "framework/uilanguage.h"
#include "platform/ui/resources.h"
#include "webproxy/server/proxyoptionsdialog.h"
#include "webproxy/server/proxyoptionstexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace OptionsTexts;
using Dialog = ProxyOptionsDialog;

// The width is counted in average characters of the field's own font, so it follows the font size.
// It is only a minimum: the layout may stretch the field.
QLineEdit* lineEdit(QWidget* parent, int id, int characters) {
    auto* edit = MakeControl<QLineEdit>(parent, id, QString());
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * characters);
    return edit;
}

QLabel* note(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    // By default a QLabel guesses the format from its text and would render anything that looks
    // like markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A label for a field, with the field as the target of its mnemonic.
QLabel* labelFor(QWidget* field, const QString& text) {
    // The label takes the field's parent, so the field must already exist and have one. The buddy
    // makes the "&" letter in the text move the focus to the field.
    auto* label = new QLabel(text, field->parentWidget());
    label->setBuddy(field);
    return label;
}

// Fills an empty dialog with both groups, the notes and the buttons. Controls are created from top
// to bottom, and Qt's default tab order follows creation order, so moving a creation line also
// changes the path of the Tab key.
void build(QWidget& dialog, LONG language) {
    auto text = [language](const OptionsText& t) { return InLanguage(t, language); };
    auto* layout = new QVBoxLayout(&dialog);

    auto* translator = new QGroupBox(text(kTranslatorGroup), &dialog);
    auto* own = new QFormLayout(translator);
    QLineEdit* port = lineEdit(translator, Dialog::IDC_PORT, 8);
    // Lets the field grow from 8 to at most 16 average characters, so a port does not take the
    // width of the whole row.
    port->setMaximumWidth(port->minimumWidth() * 2);
    own->addRow(labelFor(port, text(kPort)), port);
    own->addRow(MakeControl<QCheckBox>(translator, Dialog::IDC_PROXY_ENABLED, text(kProxyEnabled)));
    auto* forms = new QComboBox(translator);
    // The combo box is not made through MakeControl, so its id is set by hand.
    SetDlgCtrlID(forms, Dialog::IDC_INITIAL_FORM);
    // Each item carries its mode as data. A selection can be read by that value and does not
    // depend on the row number.
    for (const InitialForm& form : kInitialForms)
        forms->addItem(text(form.name), QVariant::fromValue(int(form.mode)));
    own->addRow(labelFor(forms, text(kInitialForm)), forms);
    QLineEdit* never = lineEdit(translator, Dialog::IDC_NEVER_TRANSLATE, 40);
    own->addRow(labelFor(never, text(kNeverTranslate)), never);
    own->addRow(MakeControl<QCheckBox>(translator, Dialog::IDC_TASKBAR_ICON, text(kTaskBarIcon)));
    layout->addWidget(translator);

    auto* upstream = new QGroupBox(text(kUpstreamGroup), &dialog);
    auto* outer = new QFormLayout(upstream);
    outer->addRow(
        MakeControl<QCheckBox>(upstream, Dialog::IDC_THROUGH_UPSTREAM, text(kThroughUpstream)));
    QLineEdit* host = lineEdit(upstream, Dialog::IDC_UPSTREAM_HOST, 24);
    QLineEdit* hostPort = lineEdit(upstream, Dialog::IDC_UPSTREAM_PORT, 8);
    hostPort->setMaximumWidth(hostPort->minimumWidth() * 2);
    auto* place = new QHBoxLayout;
    // The stretch of 1 gives the spare width to the host, while the port keeps its capped size.
    place->addWidget(host, 1);
    place->addWidget(labelFor(hostPort, text(kUpstreamPort)));
    place->addWidget(hostPort);
    // The row's field is a layout, which cannot be a buddy, so the label is tied to the host field
    // within it.
    outer->addRow(labelFor(host, text(kUpstreamHost)), place);
    QLineEdit* direct = lineEdit(upstream, Dialog::IDC_DIRECT_HOSTS, 40);
    outer->addRow(labelFor(direct, text(kDirectHosts)), direct);
    layout->addWidget(upstream);

    layout->addWidget(note(&dialog, text(kHostListHint)));
    layout->addWidget(note(&dialog, text(kWhenApplied)));
    // Starts empty and gets an id, so that a text can be put in later.
    QLabel* message = note(&dialog, QString());
    SetDlgCtrlID(message, Dialog::IDC_MESSAGE);
    message->setStyleSheet(QStringLiteral("color: #B00020"));
    layout->addWidget(message);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = MakeControl<QPushButton>(&dialog, IDOK, text(kOK));
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(MakeControl<QPushButton>(&dialog, IDCANCEL, text(kCancel)));
    layout->addLayout(buttons);
}

} // namespace

void ProxyOptionsDialog::RegisterTemplates() {
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese, kUILanguageSpanish}) {
        // One template for each language, under a name made from the id and the language. The
        // lambda copies `language`, so it does not depend on the loop variable when it runs later.
        RegisterDialogTemplate(ResourceName(kTemplateId, language),
                               {InLanguage(kCaption, language),
                                [language](QWidget& dialog) { build(dialog, language); }});
    }
}
