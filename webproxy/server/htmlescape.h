#pragma once
// The escaping lives with the framework, which the editor shares.
#include "framework/htmlescape.h"
