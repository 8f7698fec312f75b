#pragma once
// The alert dialog templates the framework owns, in English and Japanese:
// the shared alerts (300 to 310, 2020, 2023) and the questions and notices
// whose "ask before" check box is remembered (107, 115, 116, 119, 121, 122),
// and the error alert in Spanish for the programs that speak it.
// In each: the icon has id 666, the "^0" text id 667, the check box 1001.

constexpr int IDC_ASK_AGAIN = 1001;

// Registers them once; later calls do nothing.
void RegisterAlertTemplates();
