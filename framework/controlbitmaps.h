#pragma once
// The bitmaps the framework's controls and menus draw: the check mark of
// owner-drawn menu items (1500) and the drop button of the combo box,
// enabled (9991) and disabled (9994). A program may register its own under
// the same numbers first.

constexpr int kCheckMarkBitmap = 1500;
constexpr int kDropButtonBitmap = 9991;
constexpr int kDropButtonDisabledBitmap = 9994;

// Registers each of them that is not registered yet.
void RegisterControlBitmaps();
