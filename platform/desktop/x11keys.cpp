// Hot keys (key grabs on the root window) and synthesized keystrokes (XTest)
// of the X11 desktop.

#include "platform/desktop/x11desktop.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <vector>

namespace {

// The key symbols of a virtual key, the left one first.
std::vector<xcb_keysym_t> keySymbolsOf(UINT key) {
    if (key >= '0' && key <= '9')
        return {xcb_keysym_t(key)};
    if (key >= 'A' && key <= 'Z')
        return {xcb_keysym_t(key - 'A' + 'a')};
    if (key >= VK_F1 && key <= VK_F24)
        return {xcb_keysym_t(0xffbe + (key - VK_F1))};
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
    default:
        return {};
    }
}

// Key codes of the symbol; empty when the keyboard has none.
std::vector<uint8_t> keyCodesOf(xcb_connection_t* connection, xcb_keysym_t symbol) {
    std::vector<uint8_t> codes;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    if (!symbols)
        return codes;
    if (xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, symbol)) {
        for (xcb_keycode_t* code = found; *code != XCB_NO_SYMBOL; ++code)
            codes.push_back(*code);
        free(found);
    }
    xcb_key_symbols_free(symbols);
    return codes;
}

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

uint8_t X11Desktop::keyCodeOf(UINT virtualKey) {
    for (xcb_keysym_t symbol : keySymbolsOf(virtualKey))
        if (std::vector<uint8_t> codes = keyCodesOf(x_.get(), symbol); !codes.empty())
            return codes.front();
    return 0;
}

// Caps Lock and Num Lock, which a hot key ignores.
uint16_t X11Desktop::lockMask() {
    uint16_t mask = XCB_MOD_MASK_LOCK;
    const std::vector<uint8_t> numLock = keyCodesOf(x_.get(), 0xff7f);
    XcbPtr<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(x_.get(), xcb_get_modifier_mapping(x_.get()), nullptr));
    if (!mapping || numLock.empty())
        return mask;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < mapping->keycodes_per_modifier; ++i)
            if (codes[modifier * mapping->keycodes_per_modifier + i] == numLock.front())
                mask |= uint16_t(1 << modifier);
    return mask;
}

bool X11Desktop::RegisterHotKey(int id, UINT modifiers, UINT virtualKey) {
    UnregisterHotKey(id);
    if (!x_.ok())
        return false;
    HotKey key{keyCodeOf(virtualKey), modifierMask(modifiers)};
    if (!key.keyCode)
        return false;
    const uint16_t locks = lockMask();
    const uint16_t numLock = locks & ~XCB_MOD_MASK_LOCK;
    std::vector<uint16_t> grabbed;
    for (uint16_t extra : {uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK), numLock,
                           uint16_t(XCB_MOD_MASK_LOCK | numLock)}) {
        const uint16_t mask = key.modifiers | extra;
        if (std::find(grabbed.begin(), grabbed.end(), mask) != grabbed.end())
            continue;
        XcbPtr<xcb_generic_error_t> error(xcb_request_check(
            x_.get(), xcb_grab_key_checked(x_.get(), 1, x_.root(), mask, key.keyCode,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
        if (error) {
            // Another program holds the key (BadAccess): take none of it.
            for (uint16_t done : grabbed)
                xcb_ungrab_key(x_.get(), key.keyCode, x_.root(), done);
            xcb_flush(x_.get());
            return false;
        }
        grabbed.push_back(mask);
    }
    hotKeys_[id] = key;
    return true;
}

void X11Desktop::UnregisterHotKey(int id) {
    auto found = hotKeys_.find(id);
    if (found == hotKeys_.end())
        return;
    const HotKey key = found->second;
    hotKeys_.erase(found);
    for (const auto& [other, held] : hotKeys_)
        if (held.keyCode == key.keyCode && held.modifiers == key.modifiers)
            return;
    const uint16_t locks = lockMask();
    const uint16_t numLock = locks & ~XCB_MOD_MASK_LOCK;
    for (uint16_t extra :
         {uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK), numLock, uint16_t(XCB_MOD_MASK_LOCK | numLock)})
        xcb_ungrab_key(x_.get(), key.keyCode, x_.root(), key.modifiers | extra);
    xcb_flush(x_.get());
}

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
    for (UINT key : virtualKeys)
        if (!keyCodeOf(key))
            return false;
    for (UINT key : virtualKeys)
        fakeKey(key, true);
    for (auto key = virtualKeys.rbegin(); key != virtualKeys.rend(); ++key)
        fakeKey(*key, false);
    // A round trip: the server has taken the keys when it answers.
    free(xcb_get_input_focus_reply(x_.get(), xcb_get_input_focus(x_.get()), nullptr));
    return true;
}

bool X11Desktop::ReleaseKey(UINT virtualKey) {
    if (!x_.ok())
        return false;
    bool released = false;
    // Whichever of its keys is down (the left or the right one).
    XcbPtr<xcb_query_keymap_reply_t> keys(
        xcb_query_keymap_reply(x_.get(), xcb_query_keymap(x_.get()), nullptr));
    for (xcb_keysym_t symbol : keySymbolsOf(virtualKey))
        for (uint8_t code : keyCodesOf(x_.get(), symbol))
            if (keys && (keys->keys[code / 8] & (1 << (code % 8)))) {
                xcb_test_fake_input(x_.get(), XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, x_.root(), 0,
                                    0, 0);
                released = true;
            }
    free(xcb_get_input_focus_reply(x_.get(), xcb_get_input_focus(x_.get()), nullptr));
    return released;
}

bool X11Desktop::KeyIsDown(UINT virtualKey) {
    if (!x_.ok())
        return false;
    XcbPtr<xcb_query_keymap_reply_t> keys(
        xcb_query_keymap_reply(x_.get(), xcb_query_keymap(x_.get()), nullptr));
    if (!keys)
        return false;
    for (xcb_keysym_t symbol : keySymbolsOf(virtualKey))
        for (uint8_t code : keyCodesOf(x_.get(), symbol))
            if (keys->keys[code / 8] & (1 << (code % 8)))
                return true;
    return false;
}
