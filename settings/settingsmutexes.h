#pragma once
// The settings editor's named mutexes, each held from when it is taken
// until the process ends: "QnSettingsDesk", so that one process of the
// editor shows the sheet, and "QnSettingsDeskStandAlone", so that the editor
// starts by itself once.

// True when this process holds "QnSettingsDesk" (now or already); false
// while another process does.
bool HoldSheetMutex();
// True when this start took "QnSettingsDeskStandAlone"; false when another
// start holds it.
bool HoldStandAloneMutex();
