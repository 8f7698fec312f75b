#pragma once
// The pages of the programs' option sheets: built on the page's template in
// the UI language, loading their controls from preferences when first shown
// and saving them when the sheet applies. A page with the reload flag loads
// again each time it becomes active and saves each time it is left, so a
// value changed on another page shows at once.

#include "platform/ui/propertysheet.h"

class PropertyPageBase : public PropertyPage {
public:
    explicit PropertyPageBase(int pageId);

    bool OnSetActive() override;
    // A page that fails validation stays active.
    bool OnKillActive() override;
    void OnOK() override;

protected:
    virtual bool ValidatePage() { return true; }
    virtual void LoadFromPrefs() = 0;
    virtual void SaveToPrefs() = 0;
    virtual void UpdateControlStates() {}

    bool OnInitDialog() override;
    void SetReloadOnActivate(bool reload) { reload_ = reload; }

private:
    bool reload_ = false;
};
