#include "engine/enginechoosermenu.h"

#include "engine/languagepickerbitmaps.h"
#include "framework/displaynames.h"
#include "framework/languagemenulabel.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <QAction>
#include <QProxyStyle>

#include <algorithm>

namespace {

constexpr const char* kPairCommand = "pairCommand";
constexpr int kPictureWidth = 28;

// Pair pictures are 28 pixels wide; the menu leaves them their room.
class PictureMenuStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_SmallIconSize)
            return kPictureWidth;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QString menuText(const std::string& ansi) {
    return QStringFromAnsi(ansi);
}

QString withLiteralAmpersands(const std::string& ansi) {
    return menuText(ansi).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QAction* pairItem(QMenu& menu, const QString& text, UINT command, bool checked, bool enabled) {
    QAction* item = menu.addAction(text);
    item->setProperty(kPairCommand, command);
    item->setCheckable(true);
    item->setChecked(checked);
    item->setEnabled(enabled);
    return item;
}

} // namespace

UINT PairCommandOf(const QAction* item) {
    return item ? item->property(kPairCommand).toUInt() : 0;
}

EngineChooserMenu::EngineChooserMenu(QWidget* ownerWindow) : QMenu(ownerWindow) {
    auto* style = new PictureMenuStyle;
    style->setParent(this);
    setStyle(style);
    RegisterLanguagePickerBitmaps();
}

void EngineChooserMenu::Refresh() {
    EngineChooser_::Refresh();
    clear();
    for (size_t i = 0; i < fPairs.size(); ++i) {
        const std::string& pair = fPairs[i];
        QAction* item = pairItem(*this, withLiteralAmpersands(LanguagePairDisplayName(pair)),
                                 kFirstPairCommand + UINT(i), pair == fCurrentPair, fEnabled[i]);
        const QPixmap picture = LoadNamedBitmap(BitmapNameForPair(pair));
        if (!picture.isNull())
            item->setIcon(QIcon(picture));
    }
    AddExtraItems();
}

EngineChooserMenuClass::EngineChooserMenuClass(QWidget* ownerWindow) : QMenu(ownerWindow) {}

void EngineChooserMenuClass::Refresh() {
    EngineChooser_::Refresh();
    clear();
    struct Group {
        std::string source;
        std::vector<std::pair<UINT, std::string>> targets;
    };
    std::vector<Group> groups;
    for (size_t i = 0; i < fPairs.size(); ++i) {
        const std::string source = SourceLanguageOf(fPairs[i]);
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& g) { return g.source == source; });
        if (group == groups.end())
            group = groups.insert(groups.end(), Group{source, {}});
        group->targets.emplace_back(kFirstPairCommand + UINT(i), TargetLanguageOf(fPairs[i]));
    }
    const std::string currentSource = fCurrentPair.empty() ? std::string() : SourceLanguageOf({});
    const std::string currentTarget = fCurrentPair.empty() ? std::string() : TargetLanguageOf({});
    for (const Group& group : groups) {
        QMenu* submenu = addMenu(menuText(LanguageMenuLabel(group.source, true)));
        for (const auto& [command, target] : group.targets) {
            pairItem(*submenu, menuText(LanguageMenuLabel(target, false)), command,
                     group.source == currentSource && target == currentTarget,
                     fEnabled[command - kFirstPairCommand]);
        }
        QAction* sourceItem = submenu->menuAction();
        sourceItem->setCheckable(true);
        sourceItem->setChecked(group.source == currentSource);
    }
    AddExtraItems();
}
