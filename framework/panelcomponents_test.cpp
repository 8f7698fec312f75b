/*
 * Writes a component with two records, reads the values back from the registry, writes it again
 * with one record and then removes it. The two infos are chosen to complement each other: the
 * first keeps to the defaults of the optional fields, the second sets several of them. Icons are
 * checked through ExtractIcon, the way the panel gets them.
 */
#include "framework/panelcomponents.h"

#include "platform/registry/scopedkey.h"
#include "platform/ui/programicons.h"
#include "platform/ui/resources.h"

#include <gtest/gtest.h>

#include <QPixmap>

namespace {

const std::u16string kProgram = u"/opt/suite/QnPanelComponentTest";

// Gives nullopt both for a missing key and for a missing value, so the same check serves for
// values left out and for records removed.
std::optional<DWORD> numberAt(const std::u16string& key, const char16_t* name) {
    ScopedKey opened;
    return opened.Open(HKEY_LOCAL_MACHINE, key) ? opened.number(name) : std::nullopt;
}

std::optional<std::u16string> textAt(const std::u16string& key, const char16_t* name) {
    ScopedKey opened;
    return opened.Open(HKEY_LOCAL_MACHINE, key) ? opened.text(name) : std::nullopt;
}

TEST(PanelComponents, RecordsAreWrittenWholeWithTheirIconsAndRemoved) {
    QPixmap picture(16, 16);
    picture.fill(Qt::darkGreen);
    // Gives the resource number a picture, so that writing the record has an icon to store for it.
    RegisterIconResource(4128, QIcon(picture));
    PanelComponentInfo quick;
    quick.groupId = 20;
    quick.order = 10;
    quick.iconNo = 4128;
    quick.sniffer = true;
    quick.text = quick.shortText = u"クイック翻訳";
    quick.longText = u"クイック翻訳を起動し、文字列を翻訳します。";
    PanelComponentInfo settings;
    // Three icons, two flags and a command: the values that a plain record leaves out.
    settings.groupId = 80;
    settings.iconNo = 4129;
    settings.iconCount = 3;
    settings.settings = settings.cantHidden = true;
    settings.command = u"options";
    const PanelComponent component{u"QnTest.Application", {quick, settings}};
    ASSERT_TRUE(WritePanelComponent(component, kProgram));

    const std::u16string info0 =
        std::u16string(kPanelComponentKey) + u"\\QnTest.Application\\Info0";
    const std::u16string info1 =
        std::u16string(kPanelComponentKey) + u"\\QnTest.Application\\Info1";
    EXPECT_EQ(numberAt(info0, u"GroupID"), 20u);
    EXPECT_EQ(numberAt(info0, u"Order"), 10u);
    EXPECT_EQ(numberAt(info0, u"IconNo"), 4128u);
    EXPECT_EQ(numberAt(info0, u"Sniffer"), 1u);
    // Option is written even when it is 0, unlike the optional values checked below.
    EXPECT_EQ(numberAt(info0, u"Option"), 0u);
    EXPECT_EQ(textAt(info0, u"ShortText"), u"クイック翻訳");
    EXPECT_EQ(textAt(info0, u"LongText"), u"クイック翻訳を起動し、文字列を翻訳します。");
    // The count is 1 here, and only counts above 1 are written.
    EXPECT_EQ(numberAt(info0, u"IconCount"), std::nullopt) << "one icon is the default";
    EXPECT_EQ(numberAt(info0, u"Settings"), std::nullopt);
    EXPECT_EQ(textAt(info0, u"Command"), std::nullopt);
    EXPECT_EQ(numberAt(info1, u"IconCount"), 3u);
    EXPECT_EQ(numberAt(info1, u"CantHidden"), 1u);
    EXPECT_EQ(numberAt(info1, u"Settings"), 1u);
    EXPECT_EQ(textAt(info1, u"Command"), u"options");
    EXPECT_FALSE(ExtractIcon(kProgram, 4128).isNull()) << "the panel finds the program's icon";

    // Registering again replaces the records whole.
    ASSERT_TRUE(WritePanelComponent({u"QnTest.Application", {quick}}, kProgram));
    // The second write holds a single info, so Info0 is there again while Info1 from the first
    // write must be gone.
    EXPECT_EQ(numberAt(info0, u"GroupID"), 20u);
    EXPECT_EQ(numberAt(info1, u"GroupID"), std::nullopt);

    // Removal goes by the ProgID alone; it does not matter that this component still lists two
    // infos.
    RemovePanelComponent(component, kProgram);
    EXPECT_EQ(numberAt(info0, u"GroupID"), std::nullopt);
    EXPECT_TRUE(ExtractIcon(kProgram, 4128).isNull());
    // Only the ProgID's subkey may go, as other programs keep their records under the same list.
    HKEY list = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPanelComponentKey, 0, KEY_READ, &list),
              ERROR_SUCCESS)
        << "the list's key stays";
    RegCloseKey(list);

    // A backslash in the ProgID is refused before anything is written.
    EXPECT_FALSE(WritePanelComponent({u"Bad\\Name", {quick}}, kProgram));
}

} // namespace
