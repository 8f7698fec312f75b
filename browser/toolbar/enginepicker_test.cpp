/*
 * Drives a real EnginePicker against an in-process store and a fake engine locator, with no user
 * and no visible menu. A presenter set on the owner window takes the place of the menu on screen:
 * it records the menu's lines, position and excluded rectangle, then returns choice_ as the chosen
 * id. A test therefore sets the pair and choice_ first, calls press, and afterwards compares
 * shown_ and the store's pairs. The picker is made inside each test because its constructor
 * already reads the locator's pairs.
 */
#include "browser/toolbar/enginepicker.h"

#include "browser/infostore/fakepairlocator.h"
#include "browser/toolbar/toolbartesting.h"
#include "platform/com/apartment.h"
#include "platform/com/classesroot.h"
#include "platform/com/combstr.h"
#include "platform/ui/popupmenus.h"

#include <gtest/gtest.h>

namespace {

LRESULT quiet(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The menu as the user sees it: "text" or "text [✓]", submenus indented.
std::vector<std::u16string> lines(const std::vector<MenuItemView>& items,
                                  const std::u16string& indent = u"") {
    // Depth first: a submenu's lines follow their parent, two spaces further in for each level.
    std::vector<std::u16string> shown;
    for (const MenuItemView& item : items) {
        shown.push_back(indent + item.text + (item.checked ? u" ✓" : u""));
        for (const std::u16string& line : lines(item.items, indent + u"  "))
            shown.push_back(line);
    }
    return shown;
}

class Picker : public testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        WNDCLASSA windowClass{0, quiet, "PickerOwner"};
        RegisterClassA(&windowClass);
        owner_ = CreateWindowExA(0, "PickerOwner", "", 0, 0, 0, 0, 0, nullptr, 0, nullptr);
        // The menu is turned into text here, while Press still holds it; afterwards only the
        // copies in the fixture remain.
        SetMenuPresenter(owner_, [this](HMENU menu, POINT at, HWND, const RECT* exclude) -> UINT {
            shown_ = lines(MenuItems(menu));
            at_ = at;
            excluded_ = exclude ? *exclude : RECT{};
            return choice_;
        });
    }
    void TearDown() override {
        // The presenter holds this fixture's pointer and is found by the window, so it goes before
        // the window does.
        RemoveMenuPresenter(owner_);
        DestroyWindow(owner_);
        CoUninitialize();
    }

    void setPair(LONG cookie, std::u16string_view pair) {
        store_.Store().put_CurrentEnginePair(cookie, ComBstr(pair).get());
    }
    struct State {
        LONG offset, usable, usableDirect;
    };
    static State stateOf(EnginePicker& picker, LONG cookie) {
        // Starts at -1, a value QueryState does not give, so an output left unwritten shows up in
        // the comparisons.
        State state{-1, -1, -1};
        EXPECT_EQ(picker.QueryState(cookie, 0, &state.offset, &state.usable, &state.usableDirect),
                  S_OK);
        return state;
    }
    HRESULT press(EnginePicker& picker, LONG cookie) {
        // The button is the rectangle from (10, 20) to (30, 40), so its lower left corner is (10,
        // 40).
        return picker.Press(cookie, 0, HwndToLong(owner_), 10, 20, 30, 40);
    }

    // The first list is what the engine offers; English to Japanese is missing from the second and
    // so counts as a cross-engine pair.
    FakePairLocator locator_{
        {u"Chinese to Japanese", u"Japanese to Chinese", u"English to Japanese"},
        {u"Chinese to Japanese", u"Japanese to Chinese"}};
    ScopedInProcessStore store_;
    HWND owner_ = nullptr;
    UINT choice_ = 0;
    std::vector<std::u16string> shown_;
    POINT at_{};
    RECT excluded_{};
};

TEST_F(Picker, TheStatesPictureIsThePairsIndex) {
    ComPtr<EnginePicker> picker = MakeComObject<EnginePicker>();
    setPair(1, u"Chinese to Japanese");
    State state = stateOf(*picker, 1);
    // Chinese is language 2 and Japanese 1, so the index is 2 * 10 + 1 = 21.
    EXPECT_EQ(state.offset, 21);
    EXPECT_EQ(state.usable, 1);
    EXPECT_EQ(state.usableDirect, 1);

    setPair(2, u"English to Japanese");
    state = stateOf(*picker, 2);
    EXPECT_EQ(state.offset, 1);
    EXPECT_EQ(state.usableDirect, 0) << "a cross-engine pair";

    // Korean is in the table but Arabic is not, so PairIndex finds nothing and the offset becomes
    // kPairCount.
    setPair(3, u"Korean to Arabic");
    state = stateOf(*picker, 3);
    EXPECT_EQ(state.offset, 100) << "a pair of no table";
    EXPECT_EQ(state.usable, 0);
    EXPECT_EQ(stateOf(*picker, 4).offset, 100) << "the empty pair \" to \" of a new cookie";

    LONG offset = 0;
    EXPECT_EQ(picker->QueryState(1, 0, &offset, nullptr, nullptr), E_POINTER);
}

TEST_F(Picker, ThreePairsMakeASubmenuPerSourceInTheTablesOrder) {
    ComPtr<EnginePicker> picker = MakeComObject<EnginePicker>();
    setPair(5, u"Chinese to Korean");
    setPair(6, u"Chinese to Korean");
    // Id 2 is index 1, which splits into source 0 and target 1.
    choice_ = 2; // English to Japanese
    ASSERT_EQ(press(*picker, 5), S_OK);
    EXPECT_EQ(shown_, (std::vector<std::u16string>{u"英語から", u"  日本語へ", u"日本語から",
                                                   u"  中国語へ", u"中国語から ✓", u"  日本語へ"}))
        << "the source of an unusable current pair is still marked";
    EXPECT_EQ(at_.x, 10);
    EXPECT_EQ(at_.y, 40) << "below the button";
    EXPECT_EQ(excluded_.right, 30);
    EXPECT_EQ(store_.PairOf(5), u"English to Japanese");
    EXPECT_EQ(store_.PairOf(6), u"Chinese to Korean") << "for that cookie only";
    EXPECT_EQ(stateOf(*picker, 5).offset, 1);
}

TEST_F(Picker, TwoPairsMakeAFlatMenuAndNothingChosenChangesNothing) {
    // Given in the opposite order to the table's, to show that the menu follows the table; choice_
    // stays 0, so Press returns before it writes.
    locator_.SetPairs({u"Japanese to English", u"English to Japanese"}, {});
    ComPtr<EnginePicker> picker = MakeComObject<EnginePicker>();
    setPair(7, u"Japanese to English");
    ASSERT_EQ(press(*picker, 7), S_OK);
    EXPECT_EQ(shown_, (std::vector<std::u16string>{u"英語から日本語へ", u"日本語から英語へ ✓"}));
    EXPECT_EQ(store_.PairOf(7), u"Japanese to English");
}

TEST_F(Picker, WithoutAnEngineTheMenuSaysSoAndWithoutAStoreTheCallsFail) {
    locator_.FailWith(E_FAIL);
    ComPtr<EnginePicker> picker = MakeComObject<EnginePicker>();
    setPair(8, u"Chinese to Japanese");
    // Id 22 is index 21, Chinese to Japanese: within range, but refused because the usable list is
    // empty.
    choice_ = 22;
    ASSERT_EQ(press(*picker, 8), S_OK);
    EXPECT_EQ(shown_, std::vector<std::u16string>{u"翻訳エンジンが登録されていません"});
    EXPECT_EQ(store_.PairOf(8), u"Chinese to Japanese") << "nothing offered, nothing taken";
    EXPECT_EQ(stateOf(*picker, 8).usable, 0);

    // An engine registered meanwhile is found by the same picker.
    locator_.FailWith(S_OK);
    // The list is still empty, so this call makes the picker read the locator again.
    EXPECT_EQ(stateOf(*picker, 8).usable, 1);
    choice_ = 0;
    ASSERT_EQ(press(*picker, 8), S_OK);
    // Three sources with one target each give three headings and three indented lines.
    EXPECT_EQ(shown_.size(), 6u) << "the engine's pairs";

    // A picker whose store cannot be reached.
    ClassesRoot::DeleteTree(std::u16string(kIEInfoServerProgId));
    // Making the picker succeeds because only the first call connects to the store.
    ComPtr<EnginePicker> lonely = MakeComObject<EnginePicker>();
    LONG offset = 0, usable = 0, direct = 0;
    EXPECT_TRUE(FAILED(lonely->QueryState(1, 0, &offset, &usable, &direct)));
    EXPECT_TRUE(FAILED(press(*lonely, 1)));
}

} // namespace
