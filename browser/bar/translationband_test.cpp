/*
 * Checks the translation bar's band object directly, with no browser window or site around it.
 * Calls go in through the interface the bar's page uses and through GetBandInfo, and results are
 * read back the same way or from ViewType. Each test gets a fresh horizontal band from the
 * fixture; the vertical one is made only where the two are compared.
 */
#include "browser/bar/translationband.h"

#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/testing/childprocess.h"

#include <gtest/gtest.h>

namespace {

class Band : public testing::Test {
protected:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override {
        // The band must be released while COM is still initialized on this thread, so the pointer
        // is cleared before CoUninitialize.
        band_ = nullptr;
        CoUninitialize();
    }

    // Reading also empties the waiting HTML, so a second call in a row gives an empty string.
    std::u16string take() {
        ComBstr html;
        EXPECT_EQ(band_->get_DisplayHTML(html.put()), S_OK);
        return html.str();
    }

    ComPtr<TranslationBand> band_ = MakeComObject<TranslationBand>(kHorizontalBand);
};

TEST_F(Band, WaitingHTMLIsHandedOverOnce) {
    band_->put_DisplayHTML(ComBstr(u"<table>").get());
    // An empty string appends nothing and, unlike null, leaves the waiting "<table>" in place.
    band_->put_DisplayHTML(ComBstr(u"").get());
    band_->put_DisplayHTML(ComBstr(u"</table>").get());
    EXPECT_EQ(take(), u"<table></table>");
    EXPECT_EQ(take(), u"");
    band_->put_DisplayHTML(ComBstr(u"line").get());
    band_->put_DisplayHTML(nullptr);
    EXPECT_EQ(take(), u"") << "a null clears what waits";
}

TEST_F(Band, ThePagesViewValuesChooseTheViewWhenTheStoreTakesIt) {
    SHORT shown = -1;
    ASSERT_EQ(band_->get_SideBySide(&shown), S_OK);
    EXPECT_EQ(shown, 1) << "the horizontal bar starts side by side";

    // Without the store nothing changes.
    EXPECT_EQ(band_->put_SideBySide(2), S_OK);
    EXPECT_EQ(band_->ViewType(), eSideBySide);

    // Registers the store's server so that the band can start it. This has to come after the check
    // above, which needs the store to be unavailable.
    ASSERT_EQ(ChildProcess(QNSTATEKEEPER, {"-RegServer"}).wait(), 0);
    struct Case {
        SHORT put;
        long view;
        SHORT get;
    };
    // The page's numbers are not the view constants, so both are checked: putting 3 gives
    // eSourceOnly and reads back as 3, while 5, which is no view's number, reads back as 0, target
    // only.
    for (const Case& c :
         {Case{2, eInterlinear, 2}, Case{1, eSideBySide, 1}, Case{0, eTargetOnly, 0},
          Case{5, eTargetOnly, 0}, Case{3, eSourceOnly, 3}}) {
        EXPECT_EQ(band_->put_SideBySide(c.put), S_OK);
        EXPECT_EQ(band_->ViewType(), c.view) << c.put;
        ASSERT_EQ(band_->get_SideBySide(&shown), S_OK);
        EXPECT_EQ(shown, c.get) << c.put;
    }
}

TEST_F(Band, TheBandsDifferInTheirPlaceAndPage) {
    ComPtr<TranslationBand> vertical = MakeComObject<TranslationBand>(kVerticalBand);
    SHORT shown = -1;
    ASSERT_EQ(vertical->get_SideBySide(&shown), S_OK);
    EXPECT_EQ(shown, 2) << "the vertical bar starts interlinear";
    for (auto [band, minimum, maximum] :
         {std::tuple{band_.get(), POINT{0, 32}, POINT{0, -1}},
          std::tuple{vertical.get(), POINT{32, 32}, POINT{-1, -1}}}) {
        DESKBANDINFO info{};
        info.dwMask = DBIM_MINSIZE | DBIM_MAXSIZE | DBIM_BKCOLOR;
        ASSERT_EQ(band->GetBandInfo(0, 0, &info), S_OK);
        EXPECT_EQ(info.ptMinSize.x, minimum.x);
        EXPECT_EQ(info.ptMinSize.y, minimum.y);
        EXPECT_EQ(info.ptMaxSize.x, maximum.x);
        EXPECT_EQ(info.ptMaxSize.y, maximum.y);
        // The band clears DBIM_BKCOLOR from the mask, which tells the host that it supplies no
        // background colour.
        EXPECT_EQ(info.dwMask, DBIM_MINSIZE | DBIM_MAXSIZE);
        EXPECT_EQ(info.wszTitle[0], 0) << "only what the mask names";
    }
    ComPtr<IVeskTranslationBar> own;
    EXPECT_EQ(vertical->QueryInterface(kVerticalBand.iid, own.putVoid()), S_OK);
    EXPECT_EQ(vertical->QueryInterface(kHorizontalBand.iid, own.putVoid()), E_NOINTERFACE);
}

} // namespace
