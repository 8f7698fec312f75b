#pragma once
// The options command: the toolbar's Exec and the context menu's
// DoTranslateCommand both open the web translator's options window and
// succeed whether or not it could be started.

#include "browser/commands/iebasiccommand.h"

class OptionsCommandTarget : public IEBasicCommand {
public:
    OptionsCommandTarget() : IEBasicCommand(kOptionsClass) {}

    HRESULT Exec(const GUID* group, DWORD command, DWORD options, VARIANT* in,
                 VARIANT* out) override;
    HRESULT DoTranslateCommand(IDispatch* curWindowObj) override;
};
