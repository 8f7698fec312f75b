/*
 * Shows the menu of translation pairs with an item for the engine's options at its end.
 * ShowChooserMenu picks one of two menu classes by the number of pairs, and one template adds the
 * same item to either. Choosing it leads back to the button's OnEngineOptions once the menu is
 * done.
 */
#include "typing/myenginechooserbutton.h"

#include "engine/enginechoosermenu.h"
#include "framework/localizedtext.h"

#include <QTimer>

namespace {

// A chooser menu of either kind with the options item last.
template <class Menu> class MenuWithOptions : public Menu {
public:
    MenuWithOptions(MyEngineChooserButton* button) : Menu(button), fButton(button) {}

    void AddExtraItems() override {
        Menu::addSeparator();
        QAction* options = Menu::addAction(MyEngineChooserButton::OptionsItemText());
        // The menu is a local of ShowChooserMenu and is gone when the timer fires, so the slot
        // holds the button and not the menu.
        QObject::connect(options, &QAction::triggered, fButton, [button = fButton] {
            // After the menu has closed: the editor is modal.
            QTimer::singleShot(0, button, [button] { button->OnEngineOptions(); });
        });
    }

private:
    MyEngineChooserButton* fButton;
};

} // namespace

MyEngineChooserButton::MyEngineChooserButton(QWidget* parent)
    : EngineChooserButton_SupportEngineOptions(parent) {
    setToolTip(QString::fromStdU16String(ByUILanguageW("Choose Translation Engine (Ctrl+E)",
                                                       "翻訳方向の選択 (Ctrl+E)",
                                                       "Elegir máquina de traducción (Ctrl+E)")));
    setFocusPolicy(Qt::NoFocus);
}

QString MyEngineChooserButton::OptionsItemText() {
    return QString::fromStdU16String(ByUILanguageW("Translation Engine &Options...",
                                                   "翻訳エンジンの詳細(&O)...",
                                                   "&Opciones de la máquina de traducción..."));
}

void MyEngineChooserButton::ShowChooserMenu() {
    // Comes before the pairs are counted, so the choice of menu rests on the present list.
    Refresh();
    const QPoint below = mapToGlobal(rect().bottomLeft());
    // The grouped menu starts at exactly kGroupedFrom pairs; one fewer gives the plain one.
    if (GetPairList().size() >= kGroupedFrom) {
        MenuWithOptions<EngineChooserMenuClass> menu(this);
        menu.SetOwner(GetOwner(), true);
        TrackChooserMenu(menu, menu, below);
    } else {
        MenuWithOptions<EngineChooserMenu> menu(this);
        menu.SetOwner(GetOwner(), true);
        TrackChooserMenu(menu, menu, below);
    }
}
