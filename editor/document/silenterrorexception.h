#pragma once
// A failure that has already been reported to the user.

struct SilentErrorException {};
