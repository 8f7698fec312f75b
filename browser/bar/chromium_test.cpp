// The translation bar in the user's browser: Chromium with our extension
// starts the browser host; the toolbar's bar button opens the bar, whose
// page in the side panel shows the page's selected paragraph translated,
// side by side or interlinear; a word's alternative replaces it, an edited
// sentence is translated again, and a hostile page's text stays text.

#include "browser/toolbar/chromiumaddintest.h"
#include "browser/toolbar/toolbartesting.h"
#include "framework/storeconnection.h"
#include "platform/browser/chromiumsession.h"
#include "platform/browser/host/hosttesting.h"
#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"
#include "webproxy/server/testorigin.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <filesystem>

namespace {

// The ID has to be the one Chromium gives the loaded extension, or none of the addresses built
// from it open.
constexpr char kExtensionPages[] = "chrome-extension://diiiigkakfhilcmaadgfijjkcfcmlilp/";

// Every request gets this page. Each paragraph serves one kind of selection by its id: one
// sentence, two sentences, a long one, and markup written as text. The hostile paragraph is
// escaped here, so the origin page shows the tags as characters and the selection hands them over
// literally.
std::string page(const OriginRequest&) {
    // One long sentence that ends in a word that never breaks.
    std::string longText = "I like the book";
    // Twelve times 14 characters after the first 15 makes 183, with no full stop on the way, so
    // that the text stays one sentence.
    for (int i = 0; i < 12; ++i)
        longText += " and the house";
    // 300 letters without a blank give the layout no place to break a line, which the column check
    // in the first test relies on.
    longText += " and Unbroken" + std::string(300, 'x') + ".";
    return "<html><head><meta charset='utf-8'><title>Origin</title></head><body>"
           "<p id='p'>I like the book.</p><p id='two'>I like the book. I like the house.</p>"
           "<p id='long'>" +
           longText +
           "</p>"
           "<p id='hostile'>&lt;script&gt;window.ran = 1&lt;/script&gt; "
           "&lt;img src=x onerror=\"window.ran = 2\"&gt; &lt;/div&gt;&lt;/td&gt; and "
           "&lt;b onclick=\"window.ran = 3\"&gt;bold&lt;/b&gt;</p></body></html>";
}

// Runs the whole way from a selection in a page to the translated cells in the bar's page, which
// is opened in a window of its own and read by script. The order matters: startChromium first,
// then showPage, which finds the window number that the addresses of the toolbar and bar pages
// carry, and only then select and the calls that open a bar.
class BarInChromium : public ChromiumAddinTest {
protected:
    BarInChromium()
        : ChromiumAddinTest("bar-config", {QNSTATEKEEPER, QNBROWSERHOST},
                            {QNBROWSERSTRIP, QNBROWSERBAND, QNASSIST}) {}

    // Selects the page's element as a user would.
    void select(const QString& id) {
        // The old ranges go first, because Chromium ignores addRange while the selection still
        // holds one. The script ends in a plain 1 so that there is a simple value to hand back.
        // The id is put between quotes as it stands, so it must not contain one.
        chromium_->Evaluate(pageSession_, QString("(() => { const r = document.createRange(); "
                                                  "r.selectNodeContents(document.getElementById("
                                                  "'%1')); getSelection().removeAllRanges(); "
                                                  "getSelection().addRange(r); return 1; })()")
                                              .arg(id));
    }

    // The page and its window, shown in a window of its own.
    void showPage() {
        const QString address = QString("http://127.0.0.1:%1/index.html").arg(origin_.port());
        pageSession_ = chromium_->OpenPage(address, true);
        // The paragraphs must exist before a test can select them.
        ASSERT_TRUE(chromium_->WaitFor(pageSession_, "document.readyState == 'complete'").toBool());
        const QJsonObject tab = TabShowing(*chromium_, worker_, address);
        // A fatal failure in a helper leaves only the helper, so tests call this through
        // ASSERT_NO_FATAL_FAILURE; otherwise they would go on with window_ still 0.
        ASSERT_TRUE(tab.contains("windowId")) << "the extension never saw the page's tab";
        window_ = tab["windowId"].toInteger();
    }

    // The bar as the user opens it from the side panel's list: its page
    // before any button showed a band.
    QString openBarFromTheList() {
        // Without a `page` value in the address the bar's page is not told which bar it shows,
        // unlike in openBar.
        return chromium_->OpenPage(
            QString("%1bar.html?window=%2").arg(kExtensionPages).arg(window_), true);
    }

    // Presses the toolbar's button for a bar (in the group's menu) and,
    // unless it is open already, opens the bar's page as the side panel
    // shows it; its session.
    QString openBar(const QString& caption, int barPage, bool open = true) {
        const QString menu = chromium_->OpenPage(
            QString("%1toolbar.html?window=%2").arg(kExtensionPages).arg(window_), true);
        // The group button counts only once it is enabled; pressing it earlier would open no menu.
        // The checks in here are EXPECT and not ASSERT, as ASSERT cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(chromium_
                        ->WaitFor(menu, "Array.from(document.querySelectorAll('.button:not("
                                        ".disabled)'), b => b.title).includes('選択文翻訳')")
                        .toBool());
        // The arrow opens the group's menu, in which the bars are entries of their own. The
        // trailing ", 1" makes the script's result a plain number.
        chromium_->Evaluate(menu, "Array.from(document.querySelectorAll('.button')).find(b => "
                                  "b.title == '選択文翻訳').querySelector('.arrow').click(), 1");
        // The entries appear only after the click on the arrow, so they are waited for before one
        // is looked up; find would otherwise give undefined and the click would throw.
        EXPECT_TRUE(chromium_
                        ->WaitFor(menu, QString("Array.from(document.querySelectorAll('.menu-item'"
                                                ")).some(i => i.textContent.includes('%1'))")
                                            .arg(caption))
                        .toBool());
        chromium_->Evaluate(menu,
                            QString("Array.from(document.querySelectorAll('.menu-item')).find("
                                    "i => i.textContent.includes('%1')).click(), 1")
                                .arg(caption));
        // The toolbar's page is closed again, so a later call starts from a fresh one and no old
        // menu is left behind.
        chromium_->Evaluate(menu, "window.close(), 1");
        // With a bar already open the press alone is enough: the open page receives the new
        // selection. There is no new session then, and the result is an empty string.
        if (!open)
            return {};
        // `barPage` has to match the caption: 202 goes with 翻訳（横）バー and 210 with 翻訳（縦）バー.
        return chromium_->OpenPage(
            QString("%1bar.html?window=%2&page=%3").arg(kExtensionPages).arg(window_).arg(barPage),
            true);
    }

    // The result area's cells once the translation came: [source, target] texts.
    QJsonValue shownCells(const QString& bar, const QString& done) {
        // Each tbody is one sentence, and its cells are looked up inside it because the ids E and
        // J repeat from sentence to sentence. A missing cell counts as an empty text. `done` is a
        // script condition over `rows`; the length test before it lets it use rows[0] freely. If
        // the condition is never met, the caller gets something that is not an array, hence the
        // isArray checks.
        return chromium_->WaitFor(
            bar,
            QString("(() => { const rows = Array.from(document.querySelectorAll('#result tbody'), "
                    "b => [(b.querySelector('#E') || {}).innerText || '', "
                    "(b.querySelector('#J') || {}).innerText || '']); "
                    "return rows.length > 0 && (%1) && rows; })()")
                .arg(done),
            180000);
    }

    // Used in failure messages, to show what the bar held when a check failed.
    QString resultHtml(const QString& bar) {
        return chromium_->Evaluate(bar, "document.getElementById('result').innerHTML").toString();
    }

    // Engine and origin are members, so both are there before a test body starts Chromium.
    ScopedStandInServer engine_;
    TestOrigin origin_{[](const OriginRequest& request, SOCKET client) {
        SendText(client, TestOrigin::Response(200, "text/html; charset=utf-8", page(request)));
    }};
    QString pageSession_;
    qint64 window_ = 0;
};

TEST_F(BarInChromium, TheSelectionIsTranslatedInTheSidePanel) {
    ASSERT_NO_FATAL_FAILURE(startChromium(EXTENSION_DIR));
    ASSERT_NO_FATAL_FAILURE(showPage());
    ComPtr<IIEInfoServer> store = ConnectInfoStore();
    ASSERT_TRUE(store);
    // The store keeps the engine pair per browser window, under this cookie. It is set before the
    // bar is first opened, so that the first translation already runs from English to Japanese.
    const LONG cookie = WindowCookieInChromium(*chromium_, worker_, window_);
    ASSERT_EQ(store->put_CurrentEnginePair(cookie, ComBstr(u"English to Japanese").get()), S_OK);

    // The horizontal bar: side by side.
    select("p");
    const QString bar = openBar("翻訳（横）バー", 202);
    // The character ranges are kana and the common ideographs. Any Japanese text passes, so the
    // check does not depend on the engine's exact wording.
    const QJsonValue sideBySide =
        shownCells(bar, "rows[0][0].includes('I like the book.') && "
                        "/[\\u3040-\\u30ff\\u4e00-\\u9fff]/.test(rows[0][1])");
    ASSERT_TRUE(sideBySide.isArray()) << "no translation came: " << resultHtml(bar).toStdString();
    // Three columns and the SsSrc class belong to the side by side view, and the checkbox has to
    // agree with it.
    EXPECT_TRUE(chromium_
                    ->Evaluate(bar, "!!document.querySelector('#result table[cols=\"3\"] "
                                    "td.SsSrc') && document.getElementById("
                                    "'checksidebyside').checked")
                    .toBool());
    chromium_->Screenshot(bar, BUILD_DIR "/browser_bar_side_by_side.png", 480, 200);

    // A word's alternative: the right click on the translated word offers
    // the engine's others; the one chosen takes its place.
    const QString word = "Array.from(document.querySelectorAll('#J label')).find(l => "
                         "l.textContent == '本')";
    // `word` is a piece of script and not an element: each use searches again, so it still finds
    // the word after the page has redrawn its cells. find gives undefined when there is no such
    // label, which is what is ruled out here.
    ASSERT_TRUE(chromium_->Evaluate(bar, word + " !== undefined").toBool())
        << resultHtml(bar).toStdString();
    // The event is made by script, two pixels inside the label's corner. It bubbles, so a handler
    // on an element further up sees it too.
    chromium_->Evaluate(bar, QString("(() => { const r = (%1).getBoundingClientRect(); "
                                     "(%1).dispatchEvent(new MouseEvent('contextmenu', {bubbles: "
                                     "true, clientX: r.x + 2, clientY: r.y + 2})); return 1; })()")
                                 .arg(word));
    // While the menu is hidden the expression is false; once it is open it becomes the list of
    // entries. An empty list would also end the wait, so the number of entries is checked
    // separately.
    const QJsonValue offered = chromium_->WaitFor(
        bar, "!document.getElementById('menu').hidden && "
             "Array.from(document.querySelectorAll('#menu .menu-item'), i => i.textContent)");
    ASSERT_TRUE(offered.isArray() && offered.toArray().size() >= 2)
        << "no alternatives were offered";
    EXPECT_EQ(chromium_->Evaluate(bar, "getComputedStyle(" + word + ").color"), "rgb(255, 0, 0)")
        << "the word is marked";
    chromium_->Screenshot(bar, BUILD_DIR "/browser_bar_alternatives.png", 480, 320);
    // The text is read before the click, because the result is searched for it afterwards. The
    // click below uses the same search and so hits the same entry.
    const QString other = chromium_
                              ->Evaluate(bar, "Array.from(document.querySelectorAll('#menu "
                                              ".menu-item')).find(i => i.textContent != '本')"
                                              ".querySelector('.text').textContent")
                              .toString();
    chromium_->Evaluate(bar, "Array.from(document.querySelectorAll('#menu .menu-item')).find(i "
                             "=> i.textContent != '本').click(), 1");
    // Both halves are needed: the new word must have come and 本 must have gone. This works as long
    // as the chosen word does not contain 本 itself.
    EXPECT_TRUE(
        shownCells(bar,
                   QString("rows[0][1].includes('%1') && !rows[0][1].includes('本')").arg(other))
            .isArray())
        << "the alternative did not replace the word: " << resultHtml(bar).toStdString();

    // An edited sentence is translated again on Enter.
    const QString before =
        chromium_->Evaluate(bar, "document.querySelector('#J').innerText").toString();
    // SRC0 is the editable source of the first sentence. The key event can be cancelled, so the
    // page is able to keep Enter from adding a line break to the text.
    chromium_->Evaluate(bar, "(() => { const s = document.getElementById('SRC0'); s.focus(); "
                             "s.textContent = 'I like the house.'; s.dispatchEvent(new "
                             "KeyboardEvent('keydown', {key: 'Enter', bubbles: true, cancelable: "
                             "true})); return 1; })()");
    // The old row stays on the page while the engine works, so a translation different from
    // `before` is required; otherwise the wait could end on the old one.
    EXPECT_TRUE(shownCells(bar, QString("rows[0][0].includes('house') && rows[0][1] != '%1' && "
                                        "/[\\u3040-\\u30ff\\u4e00-\\u9fff]/.test(rows[0][1])")
                                    .arg(before))
                    .isArray())
        << "the edited sentence was not translated again: " << resultHtml(bar).toStdString();

    // Target only, from the checkbox.
    chromium_->Evaluate(bar, "document.getElementById('checksidebyside').click(), 1");
    // Without the source column the table declares two columns instead of three, and no E cell is
    // left.
    EXPECT_TRUE(chromium_
                    ->WaitFor(bar, "!!document.querySelector('#result table[cols=\"2\"]') && "
                                   "!document.querySelector('#result #E')")
                    .toBool());

    // The vertical bar: interlinear.
    const QString vertical = openBar("翻訳（縦）バー", 210);
    // The selection is still the first paragraph, so the vertical bar shows the original sentence
    // again and not the one edited in the other bar.
    const QJsonValue interlinear =
        shownCells(vertical, "rows[0][0].includes('I like the book.') && rows[0][1] != ''");
    ASSERT_TRUE(interlinear.isArray()) << resultHtml(vertical).toStdString();
    // In this view one sentence takes two rows that share the id S0, one for the source and one
    // for the translation. querySelectorAll counts both, where getElementById would give only the
    // first.
    EXPECT_TRUE(chromium_
                    ->Evaluate(vertical, "document.querySelectorAll('#result tr#S0').length "
                                         "== 2 && !!document.querySelector('td.IlTrg')")
                    .toBool());
    chromium_->Screenshot(vertical, BUILD_DIR "/browser_bar_interlinear.png", 320, 240);

    // A hostile selection is shown as text and runs nothing.
    select("hostile");
    // The vertical bar is open already, so the button is only pressed and the same page is read
    // on.
    openBar("翻訳（縦）バー", 210, false);
    // innerText shows "<script>" only if the tag arrived as characters; a real script element
    // would not appear in it.
    const QJsonValue hostile = shownCells(vertical, "rows[0][0].includes('<script>')");
    ASSERT_TRUE(hostile.isArray()) << resultHtml(vertical).toStdString();
    // The quotes, the closing tags and the start of the next tag must all come through unchanged,
    // which shows that the text was escaped and not stripped.
    EXPECT_TRUE(hostile.toArray()[0].toArray()[0].toString().contains(
        "<img src=x onerror=\"window.ran = 2\"> </div></td> and <b onclick"));
    // A click on every element would set off any handler that had slipped in with the text.
    chromium_->Evaluate(vertical, "document.querySelectorAll('#result *').forEach(e => "
                                  "e.click && e.click()), 1");
    // Counts the elements and handler attributes that the selection would have created, and looks
    // whether any of its code ran. The bar's own markup must therefore do without img, b and
    // onclick inside the result as well, or the count is no longer 0.
    EXPECT_EQ(chromium_->Evaluate(vertical,
                                  "document.querySelectorAll('#result script, #result img, "
                                  "#result b, #result [onerror], #result [onclick]').length + ' ' "
                                  "+ typeof window.ran"),
              "0 undefined");
    // The page the text came from is checked too, as the hostile code would set the same variable
    // there.
    EXPECT_EQ(chromium_->Evaluate(pageSession_, "typeof window.ran"), "undefined");
    chromium_->Screenshot(vertical, BUILD_DIR "/browser_bar_hostile.png", 320, 240);

    // Long text wraps in both columns, a word that never breaks too, and
    // each column keeps its half of the bar.
    chromium_->Evaluate(bar, "document.getElementById('checksidebyside').click(), 1");
    // The click above turns the checkbox on again after it was switched off earlier, so the long
    // text is shown in two text columns.
    select("long");
    openBar("翻訳（横）バー", 202, false);
    const QJsonValue longRows =
        shownCells(bar, "rows[0][0].includes('Unbroken') && "
                        "/[\\u3040-\\u30ff\\u4e00-\\u9fff]/.test(rows[0][1])");
    ASSERT_TRUE(longRows.isArray()) << resultHtml(bar).toStdString();
    chromium_->Screenshot(bar, BUILD_DIR "/browser_bar_long_text.png", 480, 400);
    // Gives the share of the table's width that the source cell takes, the share of the
    // translation cell, and by how many pixels the document is wider than its view.
    const QJsonArray layout =
        chromium_
            ->Evaluate(bar, "(() => { const width = (s) => document.querySelector(s)"
                            ".getBoundingClientRect().width; const all = width('#result table');"
                            " return [width('#result #E') / all, width('#result #J') / all,"
                            " document.documentElement.scrollWidth -"
                            " document.documentElement.clientWidth]; })()")
            .toArray();
    // A word that does not wrap would widen its own column and squeeze the other. With more than
    // 0.4 for each, less than 0.2 is left for the third column.
    EXPECT_GT(layout[0].toDouble(), 0.4) << "the source column";
    EXPECT_GT(layout[1].toDouble(), 0.4) << "the translation column";
    EXPECT_LE(layout[2].toDouble(), 0) << "nothing beyond the bar's width";

    // The bar's own menu: its entries as the browser's menus show them; the
    // text size chosen there applies to the result.
    chromium_->Evaluate(bar, "(() => { const th = document.querySelector('#result th');"
                             " const r = th.getBoundingClientRect(); th.dispatchEvent(new "
                             "MouseEvent('contextmenu', {bubbles: true, clientX: r.x + 2, "
                             "clientY: r.y + 2})); return 1; })()");
    // The right click landed on a table header and not on a word, so the menu that opens is the
    // bar's own and not a list of alternatives.
    const QJsonArray entries =
        chromium_
            ->WaitFor(bar, "!document.getElementById('menu').hidden && Array.from("
                           "document.querySelectorAll('#menu > .menu-item .text'), "
                           "i => i.textContent)")
            .toArray();
    for (const char* entry : {"切り取り", "コピー", "貼り付け", "文字サイズ", "共通環境設定"})
        EXPECT_TRUE(entries.contains(QString(entry))) << entry;
    chromium_->Screenshot(bar, BUILD_DIR "/browser_bar_menu.png", 480, 400);
    chromium_->Evaluate(bar, "Array.from(document.querySelectorAll('#menu .menu-item')).find(i =>"
                             " i.textContent.includes('文字サイズ')).click(), 1");
    // The whole trimmed text must be 20, so an entry that merely contains these digits is not
    // taken.
    chromium_->Evaluate(bar, "Array.from(document.querySelectorAll('#menu .submenu "
                             ".menu-item')).find(i => i.textContent.trim() == '20').click(), 1");
    // 20 points are 20 * 96 / 72 = 26.67 CSS pixels, which rounds to 27.
    EXPECT_TRUE(chromium_
                    ->WaitFor(bar, "Math.round(parseFloat(getComputedStyle(document."
                                   "querySelector('#result #J')).fontSize)) == 27")
                    .toBool())
        << "20 points";
}

// Without an engine (a new user who has started no program that
// translates) the bar, opened from the side panel's list, says so and what
// to do; once an engine is registered, the button translates the selection.
TEST_F(BarInChromium, WithoutAnEngineTheBarSaysSoUntilOneIsRegistered) {
    // The fixture has registered its engine by now, so it is taken away before Chromium and the
    // browser host start and could find it.
    engine_.Unregister();
    ASSERT_NO_FATAL_FAILURE(startChromium(EXTENSION_DIR));
    ASSERT_NO_FATAL_FAILURE(showPage());
    select("p");
    const QString bar = openBarFromTheList();
    // Until the element exists the expression is undefined, which keeps the wait going; then it
    // gives the message itself.
    const QString said =
        chromium_->WaitFor(bar, "(document.getElementById('NoEngine') || {}).textContent")
            .toString();
    EXPECT_TRUE(said.startsWith("翻訳エンジンが登録されていません。")) << said.toStdString();
    EXPECT_TRUE(said.contains("起動すると登録されます")) << "what to do: " << said.toStdString();
    // The message stands in place of the usual hint; the two are not shown together.
    EXPECT_TRUE(chromium_->Evaluate(bar, "document.getElementById('hint').hidden").toBool());
    EXPECT_TRUE(logShows("translation bar: no translation engine is registered"));
    chromium_->Screenshot(bar, BUILD_DIR "/browser_bar_no_engine.png", 480, 200);

    // Registers the engine anew until the end of the test, while the browser and the bar keep
    // running.
    ScopedStandInServer registered;
    // The same bar page is used on, so it has to recover by the button alone, without being opened
    // again.
    openBar("翻訳（横）バー", 202, false);
    EXPECT_TRUE(shownCells(bar, "rows[0][0].includes('I like the book.') && "
                                "/[\\u3040-\\u30ff\\u4e00-\\u9fff]/.test(rows[0][1])")
                    .isArray())
        << "no translation came: " << resultHtml(bar).toStdString();
    // The message must give way to the result and not stay beside it.
    EXPECT_FALSE(chromium_->Evaluate(bar, "!!document.getElementById('NoEngine')").toBool());
    chromium_->Screenshot(bar, BUILD_DIR "/browser_bar_engine_registered.png", 480, 200);
}

// Opened from the side panel's list before any button was pressed, the bar
// translates what the page has selected; with nothing selected it says
// what to do. Opened again later, it takes the selection of then.
TEST_F(BarInChromium, TheBarOpenedFromTheListShowsTheSelectionOrWhatToDo) {
    ASSERT_NO_FATAL_FAILURE(startChromium(EXTENSION_DIR));
    ASSERT_NO_FATAL_FAILURE(showPage());
    // Nothing has been selected in the page yet, which is the case with the hint.
    QString bar = openBarFromTheList();
    // Once the band has shown its view and cleared the result, the hint stays.
    EXPECT_TRUE(chromium_
                    ->WaitFor(bar, "document.getElementById('checksidebyside').checked && "
                                   "document.getElementById('result').innerHTML === '' && "
                                   "!document.getElementById('hint').hidden && "
                                   "document.getElementById('hint').textContent")
                    .toString()
                    .contains("選択文翻訳"));
    // The last operand of the condition above is the hint's text, so the wait returns that text,
    // and an empty string if the state never came.
    chromium_->Screenshot(bar, BUILD_DIR "/browser_bar_hint.png", 480, 200);
    // Closed so that the next opening loads a new page, which has to ask for the selection again.
    chromium_->Evaluate(bar, "window.close(), 1");

    select("p");
    bar = openBarFromTheList();
    EXPECT_TRUE(shownCells(bar, "rows[0][0].includes('I like the book.') && "
                                "/[\\u3040-\\u30ff\\u4e00-\\u9fff]/.test(rows[0][1])")
                    .isArray())
        << "the selection was not translated: " << resultHtml(bar).toStdString();
    EXPECT_TRUE(chromium_->Evaluate(bar, "document.getElementById('hint').hidden").toBool());
}

// The bar's button opens the side panel from the user's own click.
TEST_F(BarInChromium, TheButtonsClickOpensTheSidePanel) {
    ASSERT_NO_FATAL_FAILURE(startChromium(EXTENSION_DIR));
    ASSERT_NO_FATAL_FAILURE(showPage());
    select("p");
    // openBar is not used here, because it presses the buttons through script.
    const QString menu = chromium_->OpenPage(
        QString("%1toolbar.html?window=%2").arg(kExtensionPages).arg(window_), true);
    const QString group =
        "Array.from(document.querySelectorAll('.button')).find(b => b.title == '選択文翻訳')";
    // The button has to exist and be enabled; the first half also keeps the second from reading
    // classList of undefined.
    ASSERT_TRUE(
        chromium_->WaitFor(menu, group + " && !" + group + ".classList.contains('disabled')")
            .toBool());
    // Chromium opens a side panel only in response to a user's action, and click() called from
    // script is none. That is why this click and the next go through clickOn.
    clickOn(menu, group + ".querySelector('.arrow')");
    const QString item = "Array.from(document.querySelectorAll('.menu-item')).find(i => "
                         "i.textContent.includes('翻訳（横）バー'))";
    // The comparison turns the element into a plain true or false, which can be handed back from
    // the page.
    ASSERT_TRUE(chromium_->WaitFor(menu, item + " !== undefined").toBool());
    clickOn(menu, item);
    // The toolbar's page notes in this variable how its request to open the panel went, so a
    // refusal shows here and not only as a missing panel.
    EXPECT_EQ(chromium_->WaitFor(menu, "globalThis.sidePanelOpening").toString(), "opened");
    const QString shown =
        QString("%1bar.html?window=%2&page=202").arg(kExtensionPages).arg(window_);
    // The side panel is not a tab, so the extension's worker is asked for it. The address must
    // match in full, with the window and the bar's number 202.
    EXPECT_TRUE(chromium_
                    ->WaitFor(worker_, QString("chrome.runtime.getContexts({contextTypes: "
                                               "['SIDE_PANEL']}).then(c => c.some(x => "
                                               "x.documentUrl == '%1'))")
                                           .arg(shown))
                    .toBool())
        << "the side panel shows the bar";
}

// The engine's other words for a word open at the word, and the click that
// picks one marks nothing else under the menu.
TEST_F(BarInChromium, AlternativesOpenAtTheWordAndTheirChoiceMarksNothingElse) {
    ASSERT_NO_FATAL_FAILURE(startChromium(EXTENSION_DIR));
    ASSERT_NO_FATAL_FAILURE(showPage());
    // Two sentences are needed, so that the second one's words lie below the first and the open
    // menu can cover them.
    select("two");
    const QString bar = openBar("翻訳（横）バー", 202);
    ASSERT_TRUE(shownCells(bar, "rows.length == 2 && rows.every(r => "
                                "/[\\u3040-\\u30ff\\u4e00-\\u9fff]/.test(r[1]))")
                    .isArray())
        << resultHtml(bar).toStdString();
    const QString word = "Array.from(document.querySelector('#result tbody')"
                         ".querySelectorAll('#J label')).find(l => l.textContent == '本')";
    ASSERT_TRUE(chromium_->Evaluate(bar, word + " !== undefined").toBool())
        << resultHtml(bar).toStdString();
    // The bar as wide as its picture, so that the menu stays where it opened.
    chromium_->Call("Emulation.setDeviceMetricsOverride",
                    {{"width", 480}, {"height", 320}, {"deviceScaleFactor", 1}, {"mobile", false}},
                    bar);
    // Measured only after the size was set, since a new width moves the words.
    const QJsonArray at = middleOf(bar, word);
    clickOn(bar, word, "right");
    // The position is returned only once the menu is open with at least two entries, so it is not
    // read from a menu still being filled.
    const QJsonArray box =
        chromium_
            ->WaitFor(bar, "!document.getElementById('menu').hidden && "
                           "document.querySelectorAll('#menu .menu-item').length >= 2 && "
                           "(() => { const r = document.getElementById('menu')"
                           ".getBoundingClientRect(); return [r.x, r.y]; })()")
            .toArray();
    ASSERT_EQ(box.size(), 2) << "no alternatives were offered";
    // The menu's upper left corner is compared with the middle of the word, the point that was
    // clicked; a few pixels of difference are allowed.
    EXPECT_NEAR(box[0].toDouble(), at[0].toDouble(), 3) << "the menu opens at the word";
    EXPECT_NEAR(box[1].toDouble(), at[1].toDouble(), 8) << "the menu opens at the word";
    chromium_->Screenshot(bar, BUILD_DIR "/browser_bar_alternatives_at_word.png", 480, 320);

    // Another word is chosen where its item lies over a word of the next
    // sentence: [x, y, the word].
    const QJsonArray choice =
        chromium_
            ->Evaluate(
                bar, "(() => { const first = document.querySelector('#result tbody');"
                     " const others = Array.from(document.querySelectorAll('#result label'))"
                     "  .filter(l => l.closest('tbody') !== first);"
                     " for (const item of document.querySelectorAll('#menu .menu-item')) {"
                     "  const text = item.querySelector('.text').textContent;"
                     "  if (text == '本') continue;"
                     "  const i = item.getBoundingClientRect();"
                     "  for (const label of others) { const l = label.getBoundingClientRect();"
                     "   const left = Math.max(i.left, l.left), right = Math.min(i.right, l.right);"
                     "   const top = Math.max(i.top, l.top), bottom = Math.min(i.bottom, l.bottom);"
                     "   if (left < right && top < bottom)"
                     "    return [(left + right) / 2, (top + bottom) / 2, text]; } }"
                     " return null; })()")
            .toArray();
    // The script intersects each entry's box with each word of the other sentence and takes the
    // middle of the first overlap. An entry from x 10 to 110 over a word from 90 to 130 overlaps
    // from 90 to 110 and is clicked at 100. Without an overlap it returns null, which becomes an
    // empty array here.
    ASSERT_EQ(choice.size(), 3) << "no item lies over the next sentence's words";
    const QString chosen = choice[2].toString();
    // The click is aimed at a point and not at an element, so the browser itself decides what it
    // hits, as with a user's mouse.
    clickAt(bar, QJsonArray{choice[0], choice[1]});
    EXPECT_TRUE(shownCells(bar, QString("rows[0][1].includes('%1')").arg(chosen)).isArray())
        << "the alternative did not replace the word: " << resultHtml(bar).toStdString();
    // The click went no further: no word of the next sentence gets marked.
    const QString markedElsewhere =
        "(() => { const first = document.querySelector('#result tbody');"
        " return Array.from(document.querySelectorAll('#result label')).some(l =>"
        "  l.closest('tbody') !== first && getComputedStyle(l).color == 'rgb(255, 0, 0)'); })()";
    // This wait is meant to run out: it gives a mark that appears late the time to show up before
    // its absence is accepted.
    EXPECT_FALSE(chromium_->WaitFor(bar, markedElsewhere, 3000).toBool())
        << "a word of the next sentence is marked";
    // The replacement redraws the cell, so the mark has to be there on the new label as well.
    EXPECT_TRUE(chromium_
                    ->Evaluate(bar, "Array.from(document.querySelector('#result tbody')"
                                    ".querySelectorAll('label')).some(l => getComputedStyle(l)"
                                    ".color == 'rgb(255, 0, 0)')")
                    .toBool())
        << "the chosen word stays marked";
}

} // namespace
