#pragma once
// The dictionary list kept in the engine's options ("Dictionary_0",
// "Dictionary_1", ... up to the first empty value) and the tests on
// dictionary names. Names are narrow texts in the ANSI code page.

#include "platform/com/dispatch.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Empty for a null options object; a missing option or any failure ends the list.
std::vector<std::string> DictionaryListFromEngine(IDispatch* options);
// Only the user dictionaries; empty for a null options object.
std::vector<std::u16string> UserDictionaryListFromEngine(IDispatch* options);
// Writes the names under 0 to n-1 and an empty value under n. A failing
// write is thrown as HResultException.
void DictionaryListToEngine(IDispatch* options, const std::vector<std::string>& names);
// Asks the options when they can tell; otherwise a file whose extension is
// ".SD" in any case is a system dictionary.
bool IsSystemDictionaryFile(IDispatch* options, std::string_view path);
bool HasFileUrlPrefix(std::string_view name);
// "builtin://", byte for byte.
bool HasBuiltinUrlPrefix(std::string_view name);

// The options' dictionary names by dictionary id: an id is the name's
// position in the list.
class DictionaryList {
public:
    explicit DictionaryList(IDispatch* options);

    // Nothing for an id the list does not hold.
    std::optional<std::u16string> NameOf(int id) const;
    const std::vector<std::u16string>& Names() const { return fNames; }
    const std::vector<int>& Ids() const { return fIds; }

private:
    std::vector<std::u16string> fNames;
    std::vector<int> fIds;
};
