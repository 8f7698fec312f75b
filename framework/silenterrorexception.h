#pragma once
// A failure that has been reported to the user already: the standard
// reports show nothing more for it.

class SilentErrorException {};
