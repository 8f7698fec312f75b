/*
 * Reads a stored number and returns nothing if the read fails or the value lies outside the
 * limits, which are themselves allowed.
 */
#include "framework/storednumber.h"

std::optional<LONG> ReadLongWithin(RegistryInterface& prefs, const std::string& name, LONG lowest,
                                   LONG highest) {
    LONG value = 0;
    if (!prefs.GetLong(name, value) || value < lowest || value > highest)
        return std::nullopt;
    return value;
}
