/*
 * Carries the stored preferences into the controls and, on OK, back again. loaded_ keeps what was
 * read: it decides which texts count as edited, whether the upstream proxy needs a look-up, and
 * what the write compares against. OK runs readControls, which stops at the first mistake, and
 * then either saves at once or parks the values in pending_ while a pool thread resolves the host.
 * The watcher's finished handler then runs in the window's thread and saves pending_ or shows why
 * not. Cancel drops the future, so that handler finds no result.
 */
#include "webproxy/server/proxyoptionsdialog.h"

#include "framework/uilanguage.h"
#include "platform/net/winsock.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"
#include "webproxy/server/proxyoptionsinput.h"
#include "webproxy/server/proxyoptionstexts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtConcurrent/QtConcurrentRun>

using namespace OptionsTexts;

namespace {

// The index found here also selects the combo box item, and readControls turns the item back into
// a mode by the same index, so the box's items must keep the order of kInitialForms.
int formIndexOf(LONG mode) {
    for (size_t i = 0; i < std::size(kInitialForms); ++i) {
        if (kInitialForms[i].mode == mode)
            return int(i);
    }
    // Any other code shows the page untranslated.
    return 0;
}

// The upstream proxy's IPv4 address as the page fetcher finds it.
std::optional<uint32_t> resolve(const std::string& name) {
    // Runs on a pool thread, so it touches no widget. The address comes back in network byte
    // order, which is why the finished handler applies ntohl before comparing.
    in_addr address{};
    if (!ResolveHostAddress(name, &address))
        return std::nullopt;
    return address.s_addr;
}

} // namespace

ProxyOptionsDialog::ProxyOptionsDialog(QWidget* parent)
    : TemplateDialog(ResourceName(kTemplateId, GetUILanguage()), parent) {
    connect(&lookup_, &QFutureWatcher<std::optional<uint32_t>>::finished, this, [this] {
        // A look-up that Cancel forgot has no result to act on.
        if (lookup_.future().resultCount() == 0)
            return;
        // OK comes back before the outcome is judged, so that the user can correct the field and
        // try again after either mistake below.
        GetDlgItem(IDOK)->setEnabled(true);
        const std::optional<uint32_t> address = lookup_.result();
        if (!address) {
            showMessage(
                InUILanguage(kHostNotFound, QString::fromStdString(pending_.outerProxyName)),
                GetDlgItem(IDC_UPSTREAM_HOST));
            return;
        }
        // The page fetcher refuses to send requests to the proxy itself.
        if (ntohl(*address) == INADDR_LOOPBACK &&
            pending_.outerProxyPort == pending_.proxyBasedTranslationPort) {
            showMessage(InUILanguage(kUpstreamIsItself, QString::number(pending_.outerProxyPort)),
                        GetDlgItem(IDC_UPSTREAM_PORT));
            return;
        }
        save(pending_);
    });
}

QString ProxyOptionsDialog::Message() const {
    return GetWindowText(GetDlgItem(IDC_MESSAGE));
}

QLineEdit* ProxyOptionsDialog::edit(int id) const {
    return static_cast<QLineEdit*>(GetDlgItem(id));
}

bool ProxyOptionsDialog::OnInitDialog() {
    // Read once per window; later comparisons are against this copy and not against the store.
    loaded_ = ReadProxyPrefValues();
    edit(IDC_PORT)->setText(QString::number(loaded_.proxyBasedTranslationPort));
    CheckDlgButton(this, IDC_PROXY_ENABLED, loaded_.proxyEnabled ? BST_CHECKED : BST_UNCHECKED);
    loadedForm_ = formIndexOf(loaded_.initialPageTranslation);
    static_cast<QComboBox*>(GetDlgItem(IDC_INITIAL_FORM))->setCurrentIndex(loadedForm_);
    edit(IDC_NEVER_TRANSLATE)->setText(QStringFromAnsi(loaded_.webTranslatorProxyExclude));
    CheckDlgButton(this, IDC_TASKBAR_ICON, loaded_.taskBarIcon ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(this, IDC_THROUGH_UPSTREAM,
                   loaded_.goThroughOuterProxy ? BST_CHECKED : BST_UNCHECKED);
    edit(IDC_UPSTREAM_HOST)->setText(QStringFromAnsi(loaded_.outerProxyName));
    edit(IDC_UPSTREAM_PORT)->setText(QString::number(loaded_.outerProxyPort));
    edit(IDC_DIRECT_HOSTS)->setText(QStringFromAnsi(loaded_.outerProxyExclude));
    return true;
}

void ProxyOptionsDialog::OnOK() {
    // Pressing Enter could still get here during a look-up; a second one would replace pending_
    // and the future under way.
    if (lookup_.isRunning())
        return;
    showMessage(QString());
    std::optional<ProxyPrefValues> values = readControls();
    if (!values)
        return;
    // With the upstream proxy off, or left as it was, no look-up is made, so a proxy that is
    // unreachable today does not keep other options from being saved.
    if (values->goThroughOuterProxy && upstreamChanged(*values))
        return lookUpThenSave(*values);
    save(*values);
}

void ProxyOptionsDialog::OnCancel() {
    // The thread itself runs on to its end; only its result is dropped. The handler returns early
    // for an empty future, so OK has to be enabled again here.
    lookup_.setFuture(QFuture<std::optional<uint32_t>>());
    GetDlgItem(IDOK)->setEnabled(true);
    showMessage(QString());
    TemplateDialog::OnCancel();
}

std::optional<ProxyPrefValues> ProxyOptionsDialog::readControls() {
    ProxyPrefValues values = loaded_;
    // A text left as it was keeps the stored value as it is, even one this
    // window would not write.
    auto text = [this](int id, const std::string& stored) {
        const QString shown = GetWindowText(GetDlgItem(id));
        // An empty optional means "not edited", which differs from an edited text that is now
        // empty.
        return shown == QStringFromAnsi(stored) ? std::optional<QString>() : shown;
    };
    auto port = [&](int id, LONG& value) {
        // A stored port of 0, for example, passes while the field still reads "0", though
        // ParsePort would refuse the same text if it were typed.
        if (std::optional<QString> typed = text(id, std::to_string(value))) {
            std::optional<LONG> number = ParsePort(*typed);
            if (!number) {
                showMessage(InUILanguage(kBadPort), GetDlgItem(id));
                return false;
            }
            value = *number;
        }
        return true;
    };
    auto list = [&](int id, std::string& value) {
        if (std::optional<QString> typed = text(id, value)) {
            QString bad;
            std::optional<std::string> hosts = ParseHostList(*typed, bad);
            if (!hosts) {
                showMessage(InUILanguage(kNotAHost, bad), GetDlgItem(id));
                return false;
            }
            value = *hosts;
        }
        return true;
    };
    auto checked = [this](int id) { return IsDlgButtonChecked(this, id) == BST_CHECKED; };
    // With 7 stored, a ticked box leaves 7 and a cleared one gives 0; with 0 stored, ticking gives
    // 1.
    auto flag = [&](int id, LONG& value) {
        // A stored value other than 0 and 1 stays while the box says the same.
        if (checked(id) != (value != 0))
            value = checked(id) ? 1 : 0;
    };

    if (!port(IDC_PORT, values.proxyBasedTranslationPort))
        return std::nullopt;
    flag(IDC_PROXY_ENABLED, values.proxyEnabled);
    const int form = static_cast<QComboBox*>(GetDlgItem(IDC_INITIAL_FORM))->currentIndex();
    // An unknown stored mode is shown as item 0 and survives unless another item is chosen. The
    // box reports -1 when nothing is selected, which must not index the table.
    if (form != loadedForm_ && form >= 0)
        values.initialPageTranslation = kInitialForms[form].mode;
    if (!list(IDC_NEVER_TRANSLATE, values.webTranslatorProxyExclude))
        return std::nullopt;
    flag(IDC_TASKBAR_ICON, values.taskBarIcon);
    flag(IDC_THROUGH_UPSTREAM, values.goThroughOuterProxy);
    if (std::optional<QString> typed = text(IDC_UPSTREAM_HOST, values.outerProxyName)) {
        std::optional<std::string> host = ParseHostName(*typed, false);
        // An emptied host is accepted while the upstream proxy is off and is stored as an empty
        // name.
        if (!host && (values.goThroughOuterProxy || !typed->trimmed().isEmpty())) {
            showMessage(typed->trimmed().isEmpty() ? InUILanguage(kNoUpstreamHost)
                                                   : InUILanguage(kNotAHost, typed->trimmed()),
                        GetDlgItem(IDC_UPSTREAM_HOST));
            return std::nullopt;
        }
        values.outerProxyName = host.value_or(std::string());
    }
    // Catches a name that was empty in the store and was not edited: the block above is skipped
    // then, yet the box may just have been ticked.
    if (values.goThroughOuterProxy && values.outerProxyName.empty()) {
        showMessage(InUILanguage(kNoUpstreamHost), GetDlgItem(IDC_UPSTREAM_HOST));
        return std::nullopt;
    }
    if (!port(IDC_UPSTREAM_PORT, values.outerProxyPort) ||
        !list(IDC_DIRECT_HOSTS, values.outerProxyExclude))
        return std::nullopt;
    return values;
}

bool ProxyOptionsDialog::upstreamChanged(const ProxyPrefValues& values) const {
    return values.goThroughOuterProxy != loaded_.goThroughOuterProxy ||
           values.outerProxyName != loaded_.outerProxyName ||
           values.outerProxyPort != loaded_.outerProxyPort ||
           values.proxyBasedTranslationPort != loaded_.proxyBasedTranslationPort;
}

void ProxyOptionsDialog::lookUpThenSave(const ProxyPrefValues& values) {
    // The caller's values are gone by the time the look-up ends, hence the copy.
    pending_ = values;
    GetDlgItem(IDOK)->setEnabled(false);
    showMessage(InUILanguage(kLookingUp, QString::fromStdString(values.outerProxyName)));
    lookup_.setFuture(QtConcurrent::run(resolve, values.outerProxyName));
}

void ProxyOptionsDialog::save(const ProxyPrefValues& values) {
    if (!WriteProxyPrefValues(values, loaded_)) {
        showMessage(InUILanguage(kNotSaved));
        return;
    }
    EndDialog(IDOK);
}

void ProxyOptionsDialog::showMessage(const QString& text, QWidget* field) {
    // Without a field the focus stays put; with one, its text is selected so that typing replaces
    // it.
    SetWindowText(GetDlgItem(IDC_MESSAGE), text);
    if (!field)
        return;
    field->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->selectAll();
}
