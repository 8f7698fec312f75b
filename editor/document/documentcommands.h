#pragma once
// The document's commands by their ids (the menu items, toolbar buttons and
// keys that carry them). What they throw is in editorexceptions.h, beside
// TranslatorAssistantDoc::EngineInErrorStateException.

#include "platform/win/wintypes.h"

namespace DocumentCommand {
constexpr UINT kExport = 5001;
constexpr UINT kRevert = 5002;
constexpr UINT kTranslateSelection = 5005;
constexpr UINT kTranslateAll = 5006;
constexpr UINT kStopTranslation = 5007;
constexpr UINT kShowBackTrans = 5009;
constexpr UINT kLookUp = 33001;
constexpr UINT kAlternateWordDialog = 33101;
// The alternates submenu: item 33102 + i chooses alternative i.
constexpr UINT kFirstAlternateItem = 33102;
constexpr UINT kLastAlternateItem = 33199;
constexpr UINT kAddBookmark = 35001;
constexpr UINT kRemoveBookmark = 35002;
constexpr UINT kRemoveAllBookmarks = 35003;
constexpr UINT kPreviousBookmark = 35004;
constexpr UINT kNextBookmark = 35005;
// The bookmark list: the first item shows the first bookmark.
constexpr UINT kFirstBookmarkItem = 35106;
constexpr UINT kLastBookmarkItem = 35199;
constexpr UINT kRecheckEnd = 30502;
constexpr UINT kSetEnd = 30800;
constexpr UINT kRemoveEnd = 30801;
} // namespace DocumentCommand
