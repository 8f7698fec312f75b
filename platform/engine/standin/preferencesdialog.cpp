/*
 * Builds the options dialog and carries its answer back. The constructor fills the widgets from
 * the options object and remembers the dictionary list it found in loaded_. Nothing is written
 * while the user edits; OK goes through done and finish to apply, which compares the widgets with
 * the options. Cancel and destruction go through finish too, and finished_ lets only the first of
 * these calls act.
 */
#include "platform/engine/standin/preferencesdialog.h"

#include "platform/com/combstr.h"
#include "platform/engine/engineoptions.h"
#include "platform/engine/standin/engineoptionsobject.h"
#include "platform/engine/translationpreferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr std::u16string_view kDictionariesPanel = u"DictionariesPanel";

QString qtext(std::u16string_view text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// An object that does not offer IEngineOptions is left unwritten without an error.
void writeOption(IDispatch* options, std::u16string_view name, std::u16string_view value) {
    if (auto writer = ComPtr<IDispatch>(options).query<IEngineOptions>())
        writer->SetOption(ComBstr(name).get(), ComBstr(value).get());
}

} // namespace

// Null means no dialog can be shown. The thread is compared before the widgets are listed, because
// Qt widgets may be touched only on the application's own thread.
QWidget* PreferencesDialog::ParentFor(LONG parent) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application || QThread::currentThread() != application->thread() || parent == 0)
        return nullptr;
    // Going through uint32_t keeps a handle with its top bit set from being sign-extended when it
    // is widened to WId.
    const auto id = WId(uint32_t(parent));
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->internalWinId() == id)
            return widget;
    return nullptr;
}

PreferencesDialog::PreferencesDialog(QWidget* parent, const QString& title, IDispatch* options,
                                     IDispatch* notifier, IDispatch* editor,
                                     const std::map<std::u16string, LONG>& features,
                                     const std::u16string& panel)
    : options_(options), notifier_(notifier), editor_(editor) {
    // The dialog deletes itself when it closes, so it has to be made with new.
    setAttribute(Qt::WA_DeleteOnClose);
    // Over the caller's window, but not its child: the caller disables its
    // window while the dialog is up, and a child would go disabled with it.
    if (parent) {
        // Asking for winId makes the native window now; before that windowHandle would be null and
        // could take no transient parent.
        winId();
        if (QWindow* over = parent->window()->windowHandle())
            windowHandle()->setTransientParent(over);
    }
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    panels_ = new QTabWidget(this);
    column->addWidget(panels_);

    auto* general = new QWidget(panels_);
    auto* generalColumn = new QVBoxLayout(general);
    generalColumn->addWidget(new QLabel(QStringLiteral("Stand-in translation engine"), general));
    for (auto [feature, option, caption] :
         {std::tuple{u"SupportHTML", u"HTML", "Translate &HTML markup"},
          std::tuple{u"SupportSGML", u"SGML", "Translate &SGML markup"}}) {
        // A feature the caller never named counts the same as one set to zero: no box is made, and
        // since apply walks only markup_, that option stays untouched.
        auto found = features.find(feature);
        if (found == features.end() || !found->second)
            continue;
        auto* box = new QCheckBox(QString::fromUtf8(caption), general);
        box->setChecked(ReadOption(options, option) == u"1");
        generalColumn->addWidget(box);
        markup_.emplace_back(option, box);
    }
    generalColumn->addStretch(1);
    panels_->addTab(general, QStringLiteral("&General"));

    auto* dictionaries = new QWidget(panels_);
    auto* dictionaryColumn = new QVBoxLayout(dictionaries);
    dictionaryColumn->addWidget(new QLabel(QStringLiteral("Dictionaries loaded:"), dictionaries));
    dictionaries_ = new QListWidget(dictionaries);
    dictionaries_->setAccessibleName(QStringLiteral("Dictionaries"));
    // Kept as read, so that apply can tell whether the list was edited.
    loaded_ = ReadDictionaryList(options);
    for (const std::u16string& name : loaded_)
        dictionaries_->addItem(qtext(name));
    dictionaryColumn->addWidget(dictionaries_);
    auto* addLine = new QHBoxLayout;
    newDictionary_ = new QLineEdit(dictionaries);
    newDictionary_->setAccessibleName(QStringLiteral("New dictionary"));
    newDictionary_->setPlaceholderText(QStringLiteral("file:///path/to/dictionary.UD"));
    addLine->addWidget(newDictionary_, 1);
    auto* add = new QPushButton(QStringLiteral("&Add"), dictionaries);
    // Push buttons in a dialog are auto-default unless told otherwise; turned off here and for
    // Remove, so that Enter in the line edit does not press them.
    add->setAutoDefault(false);
    addLine->addWidget(add);
    auto* remove = new QPushButton(QStringLiteral("&Remove"), dictionaries);
    remove->setAutoDefault(false);
    addLine->addWidget(remove);
    dictionaryColumn->addLayout(addLine);
    panels_->addTab(dictionaries, QStringLiteral("&Dictionaries"));
    connect(panels_, &QTabWidget::currentChanged, this, [this](int index) {
        // Index 1 is the dictionaries tab because it is added second; the panel choice below
        // relies on the same order.
        if (index == 1)
            newDictionary_->setFocus();
    });
    connect(add, &QPushButton::clicked, this, [this] { addDictionary(); });
    connect(remove, &QPushButton::clicked, this, [this] { removeDictionary(); });

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (panel == kDictionariesPanel) {
        panels_->setCurrentIndex(1);
        newDictionary_->setFocus();
    }
    resize(460, 320);
    // Needs the size set just before: at 460 by 320 the dialog's own centre is (229, 159), so a
    // parent centred at (800, 500) puts its corner at (571, 341).
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
}

PreferencesDialog::~PreferencesDialog() {
    // Gone without an answer (its parent went): the caller still hears of it.
    finish(false);
}

void PreferencesDialog::addDictionary() {
    const QString name = newDictionary_->text().trimmed();
    if (name.isEmpty())
        return;
    dictionaries_->addItem(name);
    newDictionary_->clear();
}

void PreferencesDialog::removeDictionary() {
    // takeItem hands the item over to the caller, hence the delete; with no current row it gives
    // null, and deleting that does nothing.
    delete dictionaries_->takeItem(dictionaries_->currentRow());
}

void PreferencesDialog::apply() {
    std::vector<std::u16string> names;
    for (int row = 0; row < dictionaries_->count(); ++row)
        names.push_back(dictionaries_->item(row)->text().toStdU16String());
    if (names != loaded_) {
        for (size_t index = 0; index < names.size(); ++index)
            writeOption(options_.get(), DictionaryOptionName(index), names[index]);
        // Readers of the list stop at the first empty name, so this entry ends it. With A and B
        // loaded and A removed, Dictionary_0 becomes B and Dictionary_1 becomes empty, which hides
        // the old B there.
        writeOption(options_.get(), DictionaryOptionName(names.size()), u"");
    }
    for (const auto& [option, box] : markup_) {
        const std::u16string value = box->isChecked() ? u"1" : u"0";
        // An option that was not set reads as empty, which differs from "0", so an unchecked box
        // writes "0" for it.
        if (ReadOption(options_.get(), option) != value)
            writeOption(options_.get(), option, value);
    }
}

void PreferencesDialog::finish(bool accepted) {
    if (finished_)
        return;
    // Set before any outside call, so that a call coming back into finish returns at once.
    finished_ = true;
    if (accepted)
        apply();
    // Told only after apply, so a notifier that reads the options on this call finds the accepted
    // values.
    if (auto notifier = notifier_.query<IPreferencesEditorNotifier>())
        notifier->NoteShowPreferencesDialogFinished(editor_.get());
    notifier_ = nullptr;
}

// QDialog sends accept, reject and the window's close button through here. finish runs first,
// while the dialog is still whole, as closing it leads to its deletion.
void PreferencesDialog::done(int result) {
    finish(result == Accepted);
    QDialog::done(result);
}
