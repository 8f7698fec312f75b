#pragma once
// Starting an applet from the panel: through the launcher
// (QnStarter.VeskInterfaces) when it is registered, else by creating the
// applet itself; the applet is handed the entry's number, its command text
// (or the captured selection) and the engine pair, and its window comes to
// the front. A launcher that is registered but cannot be had is a failure:
// the panel does not go around it.

#include "platform/win/hresult.h"

#include <optional>
#include <string>

struct PanelLaunchFailure {
    // "CoCreateInstance Error", "SetProgID Error", ...
    std::string title;
    HRESULT hr = S_OK;
    // Told in a plain message, without the failure code's text.
    bool plain = false;
};

std::optional<PanelLaunchFailure> LaunchFromPanel(const std::u16string& progId, LONG option,
                                                  const std::u16string& command,
                                                  const std::u16string& enginePair);

// The error box of a failed step: the code's text, the title and a line
// end, captioned "Varnel"; a plain failure shows its title alone.
void ReportPanelLaunchFailure(const PanelLaunchFailure& failure);
// The text ReportPanelLaunchFailure shows.
std::string PanelLaunchFailureText(const PanelLaunchFailure& failure);
