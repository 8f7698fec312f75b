/*
 * Serves a toolbar button with two calls: one reports which picture to show and whether the pair
 * can be used, the other lets the user choose a pair. Both read the cookie's current pair from the
 * store and rely on the engine's list cached in usable_, which is read again only while it is
 * empty. Menu ids and pictures both come from the pair table's index, so a chosen id leads back to
 * the text written to the store. Failures inside the two calls are thrown and come back as a
 * failed HRESULT.
 */
#include "browser/toolbar/enginepicker.h"

#include "browser/infostore/engineoffered.h"
#include "browser/infostore/ieinfostore.h"
#include "browser/infostore/pairnamelist.h"
#include "browser/toolbar/pairtable.h"
#include "framework/storeconnection.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"
#include "platform/ui/popupmenus.h"

#include <algorithm>

namespace {

std::u16string pairOf(IIEInfoServer& store, LONG cookie) {
    ComBstr pair;
    ThrowIfFailed(store.get_CurrentEnginePair(cookie, pair.put()));
    return pair.str();
}

} // namespace

EnginePicker::EnginePicker() {
    readUsablePairs();
}

void EnginePicker::readUsablePairs() {
    try {
        usable_ = GetPairNameList(CreatePairLocator().get(), 1);
    } catch (...) {
        // The failure must not leave the constructor; the empty list is also what makes
        // usablePairs ask the engine again.
        usable_.clear();
    }
}

// Without pairs the engine is asked again: one registered since is found.
const std::vector<std::u16string>& EnginePicker::usablePairs() {
    if (usable_.empty())
        readUsablePairs();
    return usable_;
}

// Connected at the first use and then kept, so a picker can be made while no store can be reached.
IIEInfoServer& EnginePicker::store() {
    if (!store_)
        store_ = ConnectInfoStore();
    return *store_;
}

bool EnginePicker::isUsable(const std::u16string& pair) const {
    return std::find(usable_.begin(), usable_.end(), pair) != usable_.end();
}

HRESULT EnginePicker::QueryState(LONG cookie, UINT_PTR, LONG* iconOffset, LONG* usable,
                                 LONG* usableDirect) {
    if (!iconOffset || !usable || !usableDirect)
        return E_POINTER;
    return HResultOfCall([&] {
        const std::u16string pair = pairOf(store(), cookie);
        *iconOffset = PairIndex(pair).value_or(kPairCount);
        // Called only for its refresh: isUsable looks at usable_ as it stands and never asks the
        // engine.
        usablePairs();
        *usable = isUsable(pair) ? 1 : 0;
        LONG cross = 1;
        if (*usable)
            ThrowIfFailed(store().IsCrossEnginePair(cookie, &cross));
        *usableDirect = *usable && !cross ? 1 : 0;
    });
}

HRESULT EnginePicker::Press(LONG cookie, UINT_PTR, LONG ownerWindow, LONG left, LONG top,
                            LONG right, LONG bottom) {
    return HResultOfCall([&] {
        const std::u16string current = pairOf(store(), cookie);
        std::u16string currentSource, ignored;
        SplitEnginePair(current, currentSource, ignored);
        // Reads the list again if it is empty, so it has to come before the direct uses of usable_
        // below.
        const bool flat = usablePairs().size() <= 2;
        ScopedPopupMenu popup;
        if (usable_.empty())
            AppendMenuW(popup.get(), MF_STRING | MF_GRAYED, 0, kNoEngineRegistered);
        for (size_t source = 0; source < kPickerLanguages.size(); ++source) {
            const PickerLanguage& from = kPickerLanguages[source];
            HMENU submenu = nullptr;
            for (size_t target = 0; target < kPickerLanguages.size(); ++target) {
                const std::u16string pair = PairText(source, target);
                if (!isUsable(pair))
                    continue;
                const PickerLanguage& to = kPickerLanguages[target];
                // Ids start at 1 because TrackPopupMenuEx returns 0 when nothing is chosen;
                // Japanese to English is 1 * 10 + 0 + 1 = 11.
                const UINT id = UINT(source * kPickerLanguages.size() + target + 1);
                const UINT flags = MF_STRING | (pair == current ? MF_CHECKED : 0);
                if (flat) {
                    AppendMenuW(popup.get(), flags, id,
                                (std::u16string(from.japanese) + u"から" +
                                 std::u16string(to.japanese) + u"へ")
                                    .c_str());
                    continue;
                }
                // Made at the source's first usable pair, so a source without one gets no entry.
                if (!submenu)
                    submenu = CreatePopupMenu();
                AppendMenuW(submenu, flags, id, (std::u16string(to.japanese) + u"へ").c_str());
            }
            if (submenu)
                AppendMenuW(popup.get(),
                            MF_POPUP | (from.english == currentSource ? MF_CHECKED : 0),
                            reinterpret_cast<UINT_PTR>(submenu),
                            (std::u16string(from.japanese) + u"から").c_str());
        }
        TPMPARAMS params{sizeof(TPMPARAMS), RECT{left, top, right, bottom}};
        // TPM_RETURNCMD makes the result the chosen id; the rectangle in params keeps the menu
        // from covering the button.
        const UINT chosen =
            UINT(TrackPopupMenuEx(popup.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_VERTICAL, left,
                                  bottom, HwndFromLong(ownerWindow), &params));
        if (chosen < 1 || chosen > UINT(kPairCount))
            return;
        const size_t index = chosen - 1;
        const std::u16string pair =
            PairText(index / kPickerLanguages.size(), index % kPickerLanguages.size());
        // An id within range still counts only if the engine offers its pair.
        if (!isUsable(pair))
            return;
        ThrowIfFailed(store().put_CurrentEnginePair(cookie, ComBstr(pair).get()));
    });
}

HRESULT EnginePicker::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IidOf<IEnginePicker> ? S_OK : S_FALSE;
}
