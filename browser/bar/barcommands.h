#pragma once
// The commands of the translation bar's menus: the context menu, the text
// sizes and the alternatives popup. The popup's ids stop below the bar's
// own commands, so a long list of alternatives never runs into them.

#include "platform/ui/popupmenus.h"

#include <array>
#include <optional>

constexpr UINT ID_BAR_COPY = 0x8000;
constexpr UINT ID_BAR_PASTE = 0x8001;
constexpr UINT ID_BAR_CUT = 0x8002;
constexpr UINT ID_BAR_PRINT = 0x8003;
constexpr UINT ID_BAR_PRINTPREVIEW = 0x8004;
constexpr UINT ID_BAR_ALTWORDS = 0x8005;
constexpr UINT ID_BAR_ALTWORD_FIRST = 0x8006;
constexpr UINT ID_BAR_ALTWORD_LAST = 0x8066;
constexpr UINT ID_BAR_DICTBAR = 0x8068;
constexpr UINT ID_BAR_SETTINGS = 0x8069;
constexpr UINT ID_BAR_TEXTSIZE = 107;
constexpr UINT ID_BAR_TEXTSIZE_FIRST = 108;
constexpr UINT ID_BAR_TEXTSIZE_LAST = 199;

// The popup shows at most this many alternatives.
constexpr size_t kMaxAlternatives = ID_BAR_ALTWORD_LAST - ID_BAR_ALTWORD_FIRST + 1;

// The text sizes offered, in points.
inline constexpr std::array<int, 16> kBarTextSizes = {8,  9,  10, 11, 12, 14, 16, 18,
                                                      20, 22, 24, 26, 28, 36, 48, 72};

enum class BarCommandKind {
    None,
    Cut,
    Copy,
    Paste,
    Print,
    PrintPreview,
    AltWords,
    Alternative,
    TextSize,
    Settings
};

struct BarCommand {
    BarCommandKind kind = BarCommandKind::None;
    size_t index = 0; // of the alternative or the text size
};

// What a WM_COMMAND id of the bar's window asks for.
BarCommand BarCommandOf(UINT id);

// The OLECMDF_* state of the bar page's commands; none where the page
// cannot tell.
struct BarMenuStatus {
    std::optional<DWORD> cut;
    std::optional<DWORD> copy;
    std::optional<DWORD> paste;
    DWORD print = 0;
    DWORD printPreview = 0;
};

// The context menu: cut, copy, paste, print, print preview, the text
// sizes (the current one checked) and the shared settings; a command the
// page cannot tell of is left out, one it cannot run now is grey.
HMENU BarContextMenu(const BarMenuStatus& status, int zoom);

// The alternatives popup, one item a text, ten to a column.
HMENU BarAlternativesMenu(const std::vector<std::u16string>& alternatives);
