#pragma once
// The dictionaries of an engine options object: its numbered list
// ("Dictionary_0", "Dictionary_1", ... up to the first empty one) and what
// kind each dictionary is, asked of the options where they can tell, else
// told by the file's extension (.SD system, .TD technical, .UD user).
// Failures are thrown as HResultException.

#include "engine/engineoptionsptr.h"

#include <string>
#include <string_view>
#include <vector>

class OptionsDictionaries {
public:
    // E_NOINTERFACE when the object has neither options interface.
    explicit OptionsDictionaries(IDispatch* options);

    std::vector<std::u16string> ReadDictionaryList() const;
    // The names under 0 to n-1 and an empty value under n.
    void WriteDictionaryList(const std::vector<std::u16string>& names) const;

    bool IsSystemDictionary(std::u16string_view path) const;
    bool IsTechnicalDictionary(std::u16string_view path) const;
    bool IsUserDictionary(std::u16string_view path) const;
    // The entries of the list that are user dictionaries, in list order.
    std::vector<std::u16string> UserDictionaryList() const;

    // Keeps the entries the options accept again (slot 17), in order.
    void PruneDictionaryList() const;

private:
    bool answers(HRESULT (IEngineOptions2::*test)(BSTR, LONG*), std::u16string_view path,
                 std::u16string_view extension) const;

    EngineOptionsPtr options_;
    ComPtr<IEngineOptions> checker_;
};
