/*
 * Registers or unregisters a COM class by walking a fixed table of registry values.
 * UpdateHelperComRegistry builds the substitutions once, fills the placeholders of each row's key
 * and value, and passes the result to ClassesRoot. Row order matters, because a row marked
 * forceRemove deletes its whole tree before writing. A failed step does not stop the walk; the
 * first error is kept and returned at the end.
 */
#include "addinhelper/helpercomregistration.h"

#include "addinhelper/helpercominterfaces.h"
#include "platform/com/classesroot.h"
#include "platform/registry/registry.h"

#include <vector>

namespace {

// One value of the script: under `key`, the default value when `name` is
// empty. Keys marked `forceRemove` are replaced whole on registration and
// removed on unregistration.
struct ScriptValue {
    const char16_t* key;
    const char16_t* name;
    // Null for a row that creates a bare key, as Programmable does; its name is null too and must
    // not be read.
    const char16_t* value;
    bool forceRemove;
};

// A forceRemove row has to stand before the rows beneath its key: if "%ProgID%.1" came after
// "%ProgID%.1\CLSID", its deletion would take the fresh CLSID away again.
const std::vector<ScriptValue>& script() {
    static const std::vector<ScriptValue> values{
        {u"%ProgID%.1", u"", u"%Product% HelperCom Class", true},
        {u"%ProgID%.1\\CLSID", u"", u"%ClsID%", false},
        {u"%ProgID%", u"", u"%Product% HelperCom Class", true},
        {u"%ProgID%\\CLSID", u"", u"%ClsID%", false},
        {u"%ProgID%\\CurVer", u"", u"%ProgID%.1", false},
        {u"CLSID\\%ClsID%", u"", u"%Product% HelperCom Class", true},
        {u"CLSID\\%ClsID%\\ProgID", u"", u"%ProgID%.1", false},
        {u"CLSID\\%ClsID%\\VersionIndependentProgID", u"", u"%ProgID%", false},
        {u"CLSID\\%ClsID%\\Programmable", nullptr, nullptr, false},
        {u"CLSID\\%ClsID%\\InprocServer32", u"", u"%MODULE%", false},
        {u"CLSID\\%ClsID%\\InprocServer32", u"ThreadingModel", u"Apartment", false},
        {u"CLSID\\%ClsID%\\TypeLib", u"", u"%LibID%", false},
    };
    return values;
}

} // namespace

// The names are given without their percent signs and are matched by exact case.
std::map<std::u16string, std::u16string> HelperComSubstitutions(const std::u16string& module) {
    return {
        {u"RegCompany", u"Varnel"},
        {u"RegProduct", u"Quorin"},
        {u"Product", u"Quorin"},
        {u"ProductJ", u"クオリン"},
        {u"ProductFullNameJ", u"クオリン"},
        {u"ClsID", GuidToString(CLSID_HelperCom)},
        {u"LibID", GuidToString(LIBID_HELPERHELPERLib)},
        {u"ProgID", kHelperComProgId},
        {u"MODULE", module},
    };
}

// Works in one pass from left to right, so "%ProgID%.1" becomes "Hd1AddinAid.Interface.1".
// Inserted values are not scanned again: a '%' in the module path stays as it is.
std::u16string FillPlaceholders(const std::u16string& text,
                                const std::map<std::u16string, std::u16string>& values) {
    std::u16string filled;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find(u'%', at);
        // With no opening '%' this is npos as well, so the one test below covers both plain text
        // and a '%' without a partner.
        const size_t close = open == std::u16string::npos ? open : text.find(u'%', open + 1);
        if (close == std::u16string::npos) {
            filled.append(text, at);
            break;
        }
        filled.append(text, at, open - at);
        auto found = values.find(text.substr(open + 1, close - open - 1));
        if (found == values.end()) {
            // Not a placeholder: the '%' stays and the search goes on after it.
            filled += u'%';
            // Resuming just after the first '%' lets the second one open a placeholder: in "50% of
            // %ProgID%" the name " of " is unknown, yet ProgID is still filled.
            at = open + 1;
            continue;
        }
        filled += found->second;
        at = close + 1;
    }
    return filled;
}

HRESULT UpdateHelperComRegistry(bool registering, const std::u16string& module) {
    const auto values = HelperComSubstitutions(module);
    LONG first = ERROR_SUCCESS;
    // Remembers the first failure; later ones do not replace it.
    auto note = [&first](LONG result) {
        if (result != ERROR_SUCCESS && first == ERROR_SUCCESS)
            first = result;
    };
    for (const ScriptValue& entry : script()) {
        const std::u16string key = FillPlaceholders(entry.key, values);
        // Removal needs just the three forceRemove rows, since deleting their trees takes the
        // subkeys along.
        if (!registering) {
            if (entry.forceRemove)
                note(ClassesRoot::DeleteTree(key));
            continue;
        }
        if (entry.forceRemove)
            note(ClassesRoot::DeleteTree(key));
        // The null value is tested first, because the next branch dereferences the name, which is
        // null in the same row.
        if (!entry.value)
            note(ClassesRoot::CreateKey(key));
        else if (*entry.name)
            note(ClassesRoot::WriteNamed(key, entry.name, FillPlaceholders(entry.value, values)));
        else
            note(ClassesRoot::WriteDefault(key, FillPlaceholders(entry.value, values)));
    }
    return first == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(first);
}
