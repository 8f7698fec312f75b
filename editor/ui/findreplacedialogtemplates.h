#pragma once
// The Find (104) and Replace (105) dialog templates in English and
// Japanese, with their control ids. The text fields are placeholders that
// the dialogs put Led edit fields in place of.

constexpr int IDD_FIND = 104;
constexpr int IDD_REPLACE = 105;

constexpr int IDC_FIND_NEXT = 1001; // Replace's Find button
constexpr int IDC_STOP_AT_END = 1005;
constexpr int IDC_FIND_TEXT = 1006;
constexpr int IDC_REPLACE_TEXT = 1007;
constexpr int IDC_REPLACE_ONE = 1008;
constexpr int IDC_REPLACE_ALL = 1009;

void RegisterFindReplaceTemplates();
