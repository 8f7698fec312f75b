// Hot keys (key grabs on the root window) and synthesized keystrokes (XTest)
// of the X11 desktop.

#include "platform/desktop/x11desktop.h"

#include <xcb/xtest.h>

#include <algorithm>
#include <vector>

namespace {

// The key symbols of a virtual key, the left one first.
std::vector<xcb_keysym_t> keySymbolsOf(UINT key) {
    // Digits have the same value as a virtual key and as a key symbol.
    if (key >= '0' && key <= '9')
        return {xcb_keysym_t(key)};
    // A letter becomes the symbol of its lower-case form: 'Q' (0x51) gives 'q' (0x71).
    if (key >= 'A' && key <= 'Z')
        return {xcb_keysym_t(key - 'A' + 'a')};
    // The function keys are consecutive in both numberings, so the offset carries over: VK_F5
    // gives 0xffbe + 4 = 0xffc2.
    if (key >= VK_F1 && key <= VK_F24)
        return {xcb_keysym_t(0xffbe + (key - VK_F1))};
    // Order matters in the pairs: keyCodeOf takes the first symbol that has a key, so a
    // synthesized Shift is the left one where the keyboard has it. ReleaseKey and KeyIsDown look
    // at both.
    switch (key) {
    case VK_BACK:
        return {0xff08};
    case VK_TAB:
        return {0xff09};
    case VK_RETURN:
        return {0xff0d};
    case VK_SHIFT:
        return {0xffe1, 0xffe2};
    case VK_CONTROL:
        return {0xffe3, 0xffe4};
    case VK_MENU:
        return {0xffe9, 0xffea};
    case VK_PAUSE:
        return {0xff13};
    case VK_CAPITAL:
        return {0xffe5};
    case VK_ESCAPE:
        return {0xff1b};
    case VK_SPACE:
        return {0x0020};
    case VK_PRIOR:
        return {0xff55};
    case VK_NEXT:
        return {0xff56};
    case VK_END:
        return {0xff57};
    case VK_HOME:
        return {0xff50};
    case VK_LEFT:
        return {0xff51};
    case VK_UP:
        return {0xff52};
    case VK_RIGHT:
        return {0xff53};
    case VK_DOWN:
        return {0xff54};
    case VK_INSERT:
        return {0xff63};
    case VK_DELETE:
        return {0xffff};
    case VK_LWIN:
        return {0xffeb, 0xffec};
    // An empty list makes keyCodeOf return 0, and with it hot keys and chords of an unknown key
    // are refused.
    default:
        return {};
    }
}

// Alt is taken as Mod1 and the Windows key as Mod4 by convention; unlike Num Lock in lockMask,
// they are not looked up in the server's modifier mapping. Other bits of modifiers are dropped.
uint16_t modifierMask(UINT modifiers) {
    uint16_t mask = 0;
    if (modifiers & MOD_ALT)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & MOD_CONTROL)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & MOD_SHIFT)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & MOD_WIN)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

} // namespace

// Gives the key codes that carry the symbol in any shift level or group, in ascending order and
// each once; empty when no key has it or the mapping could not be read.
std::vector<uint8_t> X11Desktop::keyCodesOf(xcb_keysym_t symbol) {
    std::vector<uint8_t> codes;
    if (keySymbols_.empty()) {
        // Read once, and again after the keyboard changes (a mapping notice).
        const xcb_setup_t* setup = xcb_get_setup(x_.get());
        XcbPtr<xcb_get_keyboard_mapping_reply_t> mapping =
            x_.reply<xcb_get_keyboard_mapping_reply_t>(
                xcb_get_keyboard_mapping(x_.get(), setup->min_keycode,
                                         uint8_t(setup->max_keycode - setup->min_keycode + 1)));
        // keySymbols_ stays empty here, so the next call asks the server again. A count of zero
        // symbols per key must not get through either, as the loop below divides by it.
        if (!mapping || !mapping->keysyms_per_keycode)
            return codes;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        keySymbols_.assign(symbols,
                           symbols + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
        symbolsPerKey_ = mapping->keysyms_per_keycode;
        firstKeyCode_ = setup->min_keycode;
    }
    // The table is flat, with symbolsPerKey_ entries for each key code. With first code 8 and 7
    // symbols per key, index 212 belongs to code 8 + 212 / 7 = 38.
    for (size_t i = 0; i < keySymbols_.size(); ++i) {
        const auto code = uint8_t(firstKeyCode_ + i / symbolsPerKey_);
        if (keySymbols_[i] == symbol && std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    }
    return codes;
}

// Returns 0 for a key the keyboard lacks. X key codes start at 8, so 0 cannot be a real one.
uint8_t X11Desktop::keyCodeOf(UINT virtualKey) {
    for (xcb_keysym_t symbol : keySymbolsOf(virtualKey))
        if (std::vector<uint8_t> codes = keyCodesOf(symbol); !codes.empty())
            return codes.front();
    return 0;
}

// Caps Lock and Num Lock, which a hot key ignores.
uint16_t X11Desktop::lockMask() {
    // Caps Lock has a fixed bit, but Num Lock sits on whichever modifier the keyboard setup gave
    // it. If that can't be found out, Caps Lock alone is returned.
    uint16_t mask = XCB_MOD_MASK_LOCK;
    const std::vector<uint8_t> numLock = keyCodesOf(0xff7f);
    XcbPtr<xcb_get_modifier_mapping_reply_t> mapping =
        x_.reply<xcb_get_modifier_mapping_reply_t>(xcb_get_modifier_mapping(x_.get()));
    if (!mapping || numLock.empty())
        return mask;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    // The mapping has eight rows, Shift, Lock, Control and Mod1 to Mod5, of keycodes_per_modifier
    // codes each. Num Lock found in row 4 adds 1 << 4, which is Mod2.
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < mapping->keycodes_per_modifier; ++i)
            if (codes[modifier * mapping->keycodes_per_modifier + i] == numLock.front())
                mask |= uint16_t(1 << modifier);
    return mask;
}

// An id stands for one hot key at a time: an earlier one under the same id is released first, and
// stays released even if the new one can't be had.
bool X11Desktop::RegisterHotKey(int id, UINT modifiers, UINT virtualKey) {
    UnregisterHotKey(id);
    if (!x_.ok())
        return false;
    HotKey key{keyCodeOf(virtualKey), modifierMask(modifiers)};
    // Key code 0 must not reach the grab below, where it would mean any key.
    if (!key.keyCode)
        return false;
    const uint16_t locks = lockMask();
    const uint16_t numLock = locks & ~XCB_MOD_MASK_LOCK;
    std::vector<std::pair<uint16_t, xcb_void_cookie_t>> grabs;
    // A grab fires only on the exact modifier state, so each combination of the two locks needs
    // its own. Control (4) with Num Lock on Mod2 (16) gives the masks 4, 6, 20 and 22. Without a
    // Num Lock modifier the last two repeat the first two and are skipped.
    for (uint16_t extra : {uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK), numLock,
                           uint16_t(XCB_MOD_MASK_LOCK | numLock)}) {
        const uint16_t mask = key.modifiers | extra;
        if (std::none_of(grabs.begin(), grabs.end(),
                         [&](const auto& grab) { return grab.first == mask; }))
            grabs.emplace_back(mask,
                               xcb_grab_key_checked(x_.get(), 1, x_.root(), mask, key.keyCode,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    // Once the server has answered, each grab's error is at hand without a wait.
    const bool answered = x_.sync();
    bool taken = answered;
    // Each checked request's cookie has to be used up, by a check or by a discard. Without an
    // answer from the server a check could wait, so the replies are discarded and the registration
    // counts as failed.
    for (const auto& grab : grabs) {
        if (!answered)
            xcb_discard_reply(x_.get(), grab.second.sequence);
        else if (XcbPtr<xcb_generic_error_t> error{xcb_request_check(x_.get(), grab.second)})
            // Another program holds the key (BadAccess).
            taken = false;
    }
    if (!taken) {
        // None of it: our own grabs go; another program's stay its own.
        for (const auto& grab : grabs)
            xcb_ungrab_key(x_.get(), key.keyCode, x_.root(), grab.first);
        xcb_flush(x_.get());
        return false;
    }
    hotKeys_[id] = key;
    return true;
}

// Releases the grabs of this id; an unknown id is ignored.
void X11Desktop::UnregisterHotKey(int id) {
    auto found = hotKeys_.find(id);
    if (found == hotKeys_.end())
        return;
    const HotKey key = found->second;
    // Erased before the search, so that the loop finds only other ids. If one of them has the same
    // key and modifiers, it still needs the grabs and they stay.
    hotKeys_.erase(found);
    for (const auto& [other, held] : hotKeys_)
        if (held.keyCode == key.keyCode && held.modifiers == key.modifiers)
            return;
    const uint16_t locks = lockMask();
    const uint16_t numLock = locks & ~XCB_MOD_MASK_LOCK;
    // Without a Num Lock modifier some masks come twice; ungrabbing what is not grabbed does
    // nothing.
    for (uint16_t extra :
         {uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK), numLock, uint16_t(XCB_MOD_MASK_LOCK | numLock)})
        xcb_ungrab_key(x_.get(), key.keyCode, x_.root(), key.modifiers | extra);
    xcb_flush(x_.get());
}

// Only queues the event; the caller has to sync or flush for the server to get it.
bool X11Desktop::fakeKey(UINT virtualKey, bool down) {
    const uint8_t code = keyCodeOf(virtualKey);
    if (!code)
        return false;
    xcb_test_fake_input(x_.get(), down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
                        x_.root(), 0, 0, 0);
    return true;
}

bool X11Desktop::PressChord(const std::vector<UINT>& virtualKeys) {
    if (!x_.ok())
        return false;
    // All keys are looked up before the first is pressed, so an unknown key can't leave half a
    // chord held down.
    for (UINT key : virtualKeys)
        if (!keyCodeOf(key))
            return false;
    for (UINT key : virtualKeys)
        fakeKey(key, true);
    // Released in reverse, as a hand would: Control and C go Control down, C down, C up, Control
    // up.
    for (auto key = virtualKeys.rbegin(); key != virtualKeys.rend(); ++key)
        fakeKey(*key, false);
    // A round trip: the server has taken the keys when it answers.
    x_.sync();
    return true;
}

// True only if a matching key was down and a release was sent for it; a key already up gets no
// event.
bool X11Desktop::ReleaseKey(UINT virtualKey) {
    if (!x_.ok())
        return false;
    bool released = false;
    // Whichever of its keys is down (the left or the right one).
    XcbPtr<xcb_query_keymap_reply_t> keys =
        x_.reply<xcb_query_keymap_reply_t>(xcb_query_keymap(x_.get()));
    // The keymap has one bit per key code: code 50 is bit 2 of byte 6.
    for (xcb_keysym_t symbol : keySymbolsOf(virtualKey))
        for (uint8_t code : keyCodesOf(symbol))
            if (keys && (keys->keys[code / 8] & (1 << (code % 8)))) {
                xcb_test_fake_input(x_.get(), XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, x_.root(), 0,
                                    0, 0);
                released = true;
            }
    x_.sync();
    return released;
}

// Asks the server for the state at this moment; for a key with a left and a right one, either will
// do. A failed query also reads as not down.
bool X11Desktop::KeyIsDown(UINT virtualKey) {
    if (!x_.ok())
        return false;
    XcbPtr<xcb_query_keymap_reply_t> keys =
        x_.reply<xcb_query_keymap_reply_t>(xcb_query_keymap(x_.get()));
    if (!keys)
        return false;
    for (xcb_keysym_t symbol : keySymbolsOf(virtualKey))
        for (uint8_t code : keyCodesOf(symbol))
            if (keys->keys[code / 8] & (1 << (code % 8)))
                return true;
    return false;
}
