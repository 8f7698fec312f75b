// The last reference of an object let go in the apartment it lives in, so
// that its destructor runs on its own thread.
#pragma once

#include "platform/com/apartment.h"
#include "platform/com/comptr.h"

#include <memory>

// Posts the release to `home`; where that apartment has ended, the object
// goes on the calling thread.
void ReleaseAtHome(ComPtr<IUnknown> object, const std::shared_ptr<Apartment>& home);
