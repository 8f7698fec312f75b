/*
 * Gives the numbers by which menus, toolbar, accelerators and prompts refer to commands and
 * resources. Some values matter by position as well: the toolbar's pictures and the prompts test
 * whole ranges of ids, so a new id placed inside such a range joins its group.
 */
#pragma once
// The editor's command ids: its menu items, toolbar buttons and
// accelerators, with the class library's standard ids it uses.

#include "platform/led/textinteractor.h"
#include "platform/ui/appcommands.h"
#include "platform/ui/filecommands.h"
#include "platform/win/wintypes.h"

// Standard commands.
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
// Escape: a command no menu carries.
constexpr UINT ID_CANCEL_MODE = 32768;
// The print preview's own keys.
constexpr UINT AFX_ID_PREVIEW_CLOSE = 58112;
constexpr UINT AFX_ID_PREVIEW_NEXT = 58114;
constexpr UINT AFX_ID_PREVIEW_PREV = 58115;

// The editor's own.
constexpr UINT ID_FILE_EXPORT = 5001;
constexpr UINT ID_FILE_REVERT = 5002;
// From here to ID_SHOW_BACKTRANS the toolbar's pictures take the ids as one range with one colour;
// ID_FIND to ID_REPLACE is another.
constexpr UINT ID_TRANSLATE_SELECTION = 5005;
constexpr UINT ID_TRANSLATE_ALL = 5006;
constexpr UINT ID_STOP_TRANSLATION = 5007;
constexpr UINT ID_SHOW_BACKTRANS = 5009;
constexpr UINT ID_FIND = 6001;
constexpr UINT ID_FIND_AGAIN = 6002;
constexpr UINT ID_ENTER_FIND_STRING = 6003;
constexpr UINT ID_REPLACE = 6004;
constexpr UINT ID_STATUS_ENGINE_CHOOSER = 23401;
constexpr UINT ID_STATUS_BACKGROUND = 23402;
constexpr UINT ID_STATUS_SELECTION = 23403;
constexpr UINT ID_WINDOW_CLOSE = 24114;
constexpr UINT ID_WINDOW_CLOSE_ALL = 24115;
constexpr UINT ID_WINDOW_NEXT = 24116;
constexpr UINT ID_WINDOW_PREVIOUS = 24117;
constexpr UINT ID_TOGGLE_PANE = 24119;
constexpr UINT ID_SENTENCE_PROPERTIES = 30501;
constexpr UINT ID_RECHECK_SENTENCE_ENDS = 30502;
constexpr UINT ID_SET_SENTENCE_END = 30800;
constexpr UINT ID_REMOVE_SENTENCE_END = 30801;
constexpr UINT ID_TOOLBAR_CUSTOMIZE = 32798;
constexpr UINT ID_TOOLBAR_SHOW_LABELS = 32885;
constexpr UINT ID_LOOKUP_WORD = 33001;
constexpr UINT ID_ALTERNATE_WORD_DIALOG = 33101;
// Both ends belong to the range, which leaves room for 97 alternates. ID_ALTERNATE_WORD_DIALOG,
// one below it, has a prompt of its own.
constexpr UINT ID_ALTERNATE_WORD_FIRST = 33102;
constexpr UINT ID_ALTERNATE_WORD_LAST = 33198;
constexpr UINT ID_APP_OPTIONS = 34004;
constexpr UINT ID_SHARED_OPTIONS = 34005;
constexpr UINT ID_BOOKMARK_ADD = 35001;
constexpr UINT ID_BOOKMARK_REMOVE = 35002;
constexpr UINT ID_BOOKMARK_REMOVE_ALL = 35003;
constexpr UINT ID_BOOKMARK_PREVIOUS = 35004;
constexpr UINT ID_BOOKMARK_NEXT = 35005;
// 35106 to 35198, both included, is room for 93 bookmarks sharing one prompt.
constexpr UINT ID_BOOKMARK_FIRST = 35106;
constexpr UINT ID_BOOKMARK_LAST = 35198;

// Resources.
constexpr int IDR_MAINFRAME = 128;
constexpr int IDR_DOCUMENT = 129;
constexpr int IDR_MAINTOOLBAR = 174;
constexpr int IDR_PREVIEW_ACCELERATORS = 30997;
// The menus exist once per language under the same number; the language is given along with the id
// when one is loaded.
constexpr int IDM_MAIN_NO_DOCUMENT = 32311;
constexpr int IDM_DOCUMENT = 32312;
constexpr int IDM_TEXT_CONTEXT = 32313;
