#pragma once
// The registration of the add-in auxiliary's class, from a registry script
// whose product names, ids and ProgID are filled in when it is applied, so
// that one script serves every edition of the product.

#include "platform/win/hresult.h"

#include <map>
#include <string>

// The names the script's placeholders (%Name%) stand for, MODULE being the
// library's path.
std::map<std::u16string, std::u16string> HelperComSubstitutions(const std::u16string& module);

// Fills the placeholders of `text`; an unknown one stays as it is.
std::u16string FillPlaceholders(const std::u16string& text,
                                const std::map<std::u16string, std::u16string>& values);

// Applies the script: registers the keys, or removes the ones it made.
HRESULT UpdateHelperComRegistry(bool registering, const std::u16string& module);
