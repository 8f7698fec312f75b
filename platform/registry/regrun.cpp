/*
 * Carries out one parsed registry command and writes its report to a stream. `RunRegCommand`
 * answers a help request at once; otherwise it checks the hive file and passes the command to
 * `query`, `add` or `remove`. Registry errors go through `check` and `fail` and leave as a
 * RegCommandError with a readable message. The result is 0 when the work is done and 1 when the
 * user turns down a question.
 */
#include "platform/registry/regrun.h"

#include "platform/registry/hive.h"
#include "platform/registry/hivefiles.h"
#include "platform/registry/keyname.h"
#include "platform/registry/regdata.h"
#include "platform/registry/scopedkey.h"

namespace {

std::string valueText(const std::u16string& name) {
    return name.empty() ? "(Default)" : RegTextToUtf8(name);
}

// Each `what` is a phrase such as "key ..." or "value ... in ...", worded to fit into the middle
// of these sentences. A key deleted while it was open reads the same to the user as one that never
// existed.
[[noreturn]] void fail(LONG error, const std::string& what) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_KEY_DELETED:
        throw RegCommandError("There is no " + what + ".");
    case ERROR_ACCESS_DENIED:
        throw RegCommandError("Access to " + what + " is denied.");
    case ERROR_CANTREAD:
        throw RegCommandError("The registry's file could not be read for " + what + ".");
    case ERROR_CANTWRITE:
        throw RegCommandError("The registry's file could not be written for " + what + ".");
    default:
        throw RegCommandError("The registry refused " + what + " (error " + std::to_string(error) +
                              ").");
    }
}

void check(LONG error, const std::string& what) {
    if (error != ERROR_SUCCESS)
        fail(error, what);
}

// A damaged file is moved aside when the hive opens; the change the user
// asked for is not made in the fresh file that takes its place.
void checkHive(HKEY root) {
    // Any root other than HKEY_CURRENT_USER is looked up in the machine hive.
    Hive& hive = root == HKEY_CURRENT_USER ? CurrentUserHive() : LocalMachineHive();
    const std::string problem = hive.problem();
    if (!problem.empty())
        throw RegCommandError("The registry's file " + hive.file().string() + " " + problem +
                              ". Nothing was done.");
}

std::string keyWhat(const RegCommand& command) {
    return "key " + command.keyText();
}

// Call this only for a command that names a value, because the optional is read without a check.
std::string valueWhat(const RegCommand& command) {
    return "value " + valueText(*command.value) + " in " + command.keyText();
}

void printValue(std::ostream& out, const std::u16string& name, const RegistryValue& value) {
    out << "    " << valueText(name) << "    " << RegTypeName(value.type) << "    "
        << RegDataToText(value.type, value.data) << "\n";
}

bool valueExists(HKEY key, const std::u16string& name) {
    // Asks for neither type nor data, so no buffer is needed. Any error counts as "does not
    // exist", not just a missing value.
    return RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

RegistryValue readValue(HKEY key, const std::u16string& name, const std::string& what) {
    RegistryValue value;
    DWORD size = 0;
    // Asks for the size first, then reads into a buffer of that size. If the value grows between
    // the two calls, the second one fails and `check` throws; if it shrinks, the last resize cuts
    // off the rest.
    check(RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size), what);
    value.data.resize(size);
    check(RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.data.data(), &size),
          what);
    value.data.resize(size);
    return value;
}

// The names that `enumerate(index, buffer, size)` gives, one index after
// another, in a buffer that grows for long names.
template <typename Enumerate>
std::vector<std::u16string> namesOf(const std::string& what, Enumerate enumerate) {
    std::vector<std::u16string> names;
    std::u16string name(256, u'\0');
    for (DWORD i = 0;;) {
        // Set again on every pass, because a successful call replaces the capacity with the length
        // of the name.
        DWORD size = DWORD(name.size());
        const LONG result = enumerate(i, name.data(), &size);
        if (result == ERROR_NO_MORE_ITEMS)
            return names;
        if (result == ERROR_MORE_DATA) {
            // Doubles the buffer, from 256 to 512 and so on, and asks for the same index again;
            // `i` moves on only after a name was stored.
            name.resize(name.size() * 2);
            continue;
        }
        check(result, what);
        names.push_back(name.substr(0, size));
        ++i;
    }
}

std::vector<std::u16string> valueNames(HKEY key, const std::string& what) {
    return namesOf(what, [&](DWORD i, char16_t* name, DWORD* size) {
        // Passing no data buffer means that only the name can be too long, which is what the
        // growing buffer in `namesOf` relies on.
        return RegEnumValueW(key, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
}

std::vector<std::u16string> subkeyNames(HKEY key, const std::string& what) {
    return namesOf(what, [&](DWORD i, char16_t* name, DWORD* size) {
        return RegEnumKeyExW(key, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
}

// The name as it was stored, which `name` matches in any case.
std::u16string storedName(HKEY key, const std::u16string& name, const std::string& what) {
    const std::u16string folded = FoldName(name);
    for (const std::u16string& stored : valueNames(key, what)) {
        if (FoldName(stored) == folded)
            return stored;
    }
    // Reached when no stored name matches, for instance when the value was deleted after it was
    // read; the name is then shown as typed.
    return name;
}

int query(const RegCommand& command, std::ostream& out) {
    ScopedKey key;
    check(RegOpenKeyExW(command.root, command.path.c_str(), 0, KEY_READ, key.put()),
          keyWhat(command));
    if (command.value) {
        // Read before anything is printed, so a missing value gives an error without a heading
        // above it.
        const RegistryValue value = readValue(key.get(), *command.value, valueWhat(command));
        out << "\n" << command.keyText() << "\n";
        printValue(out, storedName(key.get(), *command.value, keyWhat(command)), value);
        out << "\n";
        return 0;
    }
    out << "\n" << command.keyText() << "\n";
    // All names are collected before the first value is read. A value that disappears in between
    // ends the listing with an error.
    for (const std::u16string& name : valueNames(key.get(), keyWhat(command)))
        printValue(out, name, readValue(key.get(), name, keyWhat(command)));
    out << "\n";
    for (const std::u16string& name : subkeyNames(key.get(), keyWhat(command)))
        out << command.keyText() << "\\" << RegTextToUtf8(name) << "\n";
    return 0;
}

int add(const RegCommand& command, std::ostream& out, const RegConfirm& confirm) {
    // The data is checked before anything is written.
    const std::vector<BYTE> data =
        command.value ? RegDataFromText(command.type, command.data, command.separator)
                      : std::vector<BYTE>();
    ScopedKey key;
    // Opens the key or makes it with its missing levels. A command without a value is finished
    // after this step.
    check(RegCreateKeyExW(command.root, command.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
          keyWhat(command));
    if (command.value) {
        // With `force` neither the lookup nor the question takes place. A key just made has no
        // values, so the question comes up only for a key that was there before, and a "no" leaves
        // that key as it was.
        if (!command.force && valueExists(key.get(), *command.value) &&
            !confirm("Value " + valueText(*command.value) + " exists, overwrite it (Yes/No)?"))
            return 1;
        check(RegSetValueExW(key.get(), command.value->c_str(), 0, command.type, data.data(),
                             DWORD(data.size())),
              valueWhat(command));
    }
    out << "The operation completed successfully.\n";
    return 0;
}

int remove(const RegCommand& command, std::ostream& out, const RegConfirm& confirm) {
    // With neither a value nor `allValues`, the command is about the key itself and everything
    // below it.
    if (!command.value && !command.allValues) {
        if (command.path.empty())
            throw RegCommandError("A root key cannot be deleted: name a key below it.");
        ScopedKey key;
        // The handle is not used for the deletion. Opening it reports a missing key before the
        // user is asked to confirm.
        check(RegOpenKeyExW(command.root, command.path.c_str(), 0, KEY_READ, key.put()),
              keyWhat(command));
        if (!command.force &&
            !confirm("Permanently delete the registry key " + command.keyText() + " (Yes/No)?"))
            return 1;
        check(RegDeleteTreeW(command.root, command.path.c_str()), keyWhat(command));
    } else {
        ScopedKey key;
        check(RegOpenKeyExW(command.root, command.path.c_str(), 0, KEY_ALL_ACCESS, key.put()),
              keyWhat(command));
        // The names are collected before any is deleted, because each deletion would shift the
        // indexes of an enumeration still under way. The optional can be read here: without
        // `allValues`, this branch is reached only when a value is named.
        const std::vector<std::u16string> names = command.allValues
                                                      ? valueNames(key.get(), keyWhat(command))
                                                      : std::vector<std::u16string>{*command.value};
        // A missing value is reported before the question, so nobody confirms a deletion that
        // cannot happen.
        if (command.value && !valueExists(key.get(), *command.value))
            fail(ERROR_FILE_NOT_FOUND, valueWhat(command));
        const std::string question =
            command.allValues ? "Delete all values under the registry key " + command.keyText()
                              : "Delete the registry value " + valueText(*command.value);
        if (!command.force && !confirm(question + " (Yes/No)?"))
            return 1;
        // Stops at the first value that cannot be deleted; those before it stay deleted.
        for (const std::u16string& name : names)
            check(RegDeleteValueW(key.get(), name.c_str()),
                  "value " + valueText(name) + " in " + command.keyText());
    }
    out << "The operation completed successfully.\n";
    return 0;
}

} // namespace

int RunRegCommand(const RegCommand& command, std::ostream& out, const RegConfirm& confirm) {
    // Handled ahead of the hive check, so the usage text can be shown even when the registry's
    // file is damaged.
    if (command.operation == RegCommand::Operation::Help) {
        out << RegCommandUsage();
        return 0;
    }
    checkHive(command.root);
    switch (command.operation) {
    case RegCommand::Operation::Query:
        return query(command, out);
    case RegCommand::Operation::Add:
        return add(command, out, confirm);
    // Every operation not named above ends up in `remove`, so a newly added one needs a case of
    // its own.
    default:
        return remove(command, out, confirm);
    }
}
