#pragma once
// The one flag by which outside callers hide or show the operation panel:
// "ShowPanel" under HKEY_CURRENT_USER\SOFTWARE\Varnel\Quorin\VeskComponentUtils\Common,
// 1 when the panel is hidden (against its name). Missing, or not a 32-bit
// number, it means shown.

void StorePanelShown(bool shown);
bool PanelShown();
