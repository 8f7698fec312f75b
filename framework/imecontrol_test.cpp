// Input method control by language, and the undo and redo captions in
// English and Japanese word order.

#include "framework/controls_testing.h"
#include "framework/imecontrol.h"
#include "framework/uilanguage.h"
#include "platform/led/inputmethod.h"
#include "platform/ui/qtext.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Covers both word orders with and without a name, since the Japanese particle must vanish
// together with the name.
TEST(ComposeLocalizedCaption, PutsTheNameWhereEachLanguageWantsIt) {
    struct Case {
        LONG language;
        QString name;
        QString verb;
        QString mnemonic;
        QString expected;
    };
    const std::vector<Case> cases = {
        {kUILanguageEnglish, "Typing", "&Undo ", "(&U)", "&Undo Typing\tCtrl+Z"},
        {kUILanguageEnglish, "", "&Undo ", "(&U)", "&Undo \tCtrl+Z"},
        {kUILanguageJapanese, u"入力"_qs, u"元に戻す "_qs, "(&U)",
         u"入力を元に戻す (&U)\tCtrl+Z"_qs},
        {kUILanguageJapanese, "", u"元に戻す "_qs, "(&U)", u"元に戻す (&U)\tCtrl+Z"_qs},
    };
    for (const Case& c : cases) {
        UILanguageForTest language(c.language);
        EXPECT_EQ(QStringFromAnsi(ComposeLocalizedCaption(AnsiFromQString(c.name),
                                                          AnsiFromQString(c.verb),
                                                          AnsiFromQString(c.mnemonic), "\tCtrl+Z")),
                  c.expected);
    }
    // Never more than the menus kept, and never half a character.
    UILanguageForTest japanese(kUILanguageJapanese);
    // At two bytes each these are 1200 bytes, so the shortening loop has to run.
    const std::string long_ = AnsiFromQString(QString(600, QChar(u'字')));
    const std::string caption = ComposeLocalizedCaption(long_, "", "", "");
    EXPECT_LE(caption.size(), 1023u);
    // U+30FB is the character that the decoding tests expect in place of one cut in half, so
    // finding it here would mean that the cut fell inside a character.
    EXPECT_FALSE(QStringFromAnsi(caption).contains(QChar(0x30FB)));
}

TEST(SetIMEStateForLanguage, OpensForEastAsianLanguagesOnly) {
    // Qt needs its application object before the first widget, so this must come before the view.
    StartControlsTestApplication();
    struct Case {
        std::u16string language;
        bool open;
    };
    QWidget view;
    // All cases share one view. "japanese" comes right after "Korean" has opened the input method,
    // so that case proves that an unknown name closes it and does not merely leave it as it was.
    for (const Case& c : std::vector<Case>{{u"Japanese", true},
                                           {u"Chinese", true},
                                           {u"Korean", true},
                                           {u"japanese", false},
                                           {u"English", false},
                                           {u"", false}}) {
        SetIMEStateForLanguage(&view, c.language);
        EXPECT_EQ(InputMethod::Get().IsOpen(&view), c.open);
    }
    // The last case left the view closed, so Open has a state to change and Close then has one to
    // undo.
    IMEControl::Get().Open(&view);
    EXPECT_TRUE(InputMethod::Get().IsOpen(&view));
    IMEControl::Get().Close(&view);
    EXPECT_FALSE(InputMethod::Get().IsOpen(&view));
}

} // namespace
