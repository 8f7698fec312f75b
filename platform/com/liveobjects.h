#pragma once
// How many COM objects of the process exist now: objects made on ComObject
// and proxies of other apartments' objects. Leak checks compare it before
// and after.

#include <cstddef>

size_t LiveComObjectCount();

// For the objects' constructors and destructors.
void CountComObjectMade();
void CountComObjectGone();
