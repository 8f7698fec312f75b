/*
 * Turns the words of a registry command line into a RegCommand, or throws RegCommandError with a
 * message for the user. ParseRegCommand reads the operation first, then the key, then the
 * switches, because the operation decides which switches are allowed. The loop checks each switch
 * by itself; rules that span several switches are checked after it, so switches may come in any
 * order. Nothing is kept between calls.
 */
#include "platform/registry/regcommand.h"

#include "platform/registry/keyname.h"
#include "platform/registry/regdata.h"

#include <cctype>
#include <cstring>
#include <set>
#include <strings.h>

namespace {

struct Root {
    const char* shortName;
    const char* longName;
    HKEY key;
};

const Root kRoots[] = {
    {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
};

// Compares sizes first, since a string_view need not end in a null and strncasecmp must stay
// within a's characters. The size test also rejects prefixes: "HKCUX" has five characters against
// the four of "HKCU".
bool same(std::string_view a, const char* b) {
    return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

void parseKey(const std::string& text, RegCommand& command) {
    const size_t slash = text.find('\\');
    const std::string_view rootText = std::string_view(text).substr(0, slash);
    for (const Root& root : kRoots) {
        if (same(rootText, root.shortName) || same(rootText, root.longName)) {
            command.root = root.key;
            command.rootName = root.longName;
        }
    }
    if (!command.root)
        throw RegCommandError("Invalid key name \"" + text +
                              "\": start it with HKCU, HKLM or HKCR, as in HKCU\\Software.");
    if (slash == std::string::npos)
        return;
    for (const std::u16string& name :
         SplitKeyPath(RegTextFromUtf8(text.substr(slash + 1), "key name"))) {
        if (!command.path.empty())
            command.path += u'\\';
        command.path += name;
    }
}

RegCommand::Operation operationNamed(const std::string& name) {
    if (same(name, "query"))
        return RegCommand::Operation::Query;
    if (same(name, "add"))
        return RegCommand::Operation::Add;
    if (same(name, "delete"))
        return RegCommand::Operation::Delete;
    throw RegCommandError("Unknown operation \"" + name + "\": use query, add or delete.");
}

// The switches each operation takes.
const char* switchesOf(RegCommand::Operation operation) {
    // Each list starts and ends with a space because ParseRegCommand looks for a name with a space
    // on both sides; a new switch must keep that form.
    switch (operation) {
    case RegCommand::Operation::Query:
        return " v ve ";
    case RegCommand::Operation::Add:
        return " v ve t s d f ";
    default:
        return " v ve va f ";
    }
}

bool isHelp(const std::string& argument) {
    return argument == "/?" || argument == "-?" || argument == "-h" || argument == "--help";
}

// Counts the bytes of UTF-8 text that do not continue a character, those whose top two bits are
// not 10. The three bytes of 日 (E6 97 A5) count as one, because only E6 passes.
size_t characterCount(const std::string& text) {
    size_t count = 0;
    for (char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

} // namespace

std::string RegCommand::keyText() const {
    return path.empty() ? rootName : rootName + "\\" + RegTextToUtf8(path);
}

RegCommand ParseRegCommand(const std::vector<std::string>& arguments) {
    RegCommand command;
    if (arguments.empty() || isHelp(arguments[0]))
        return command;
    // An unknown operation throws before the help test below, so "copy /?" is an error while "add
    // /?" asks for help.
    command.operation = operationNamed(arguments[0]);
    if (arguments.size() < 2 || isHelp(arguments[1])) {
        if (arguments.size() < 2)
            throw RegCommandError("Name the key, as in HKCU\\Software\\Varnel.");
        command.operation = RegCommand::Operation::Help;
        return command;
    }
    parseKey(arguments[1], command);

    std::set<std::string> seen;
    std::optional<std::string> typeName;
    for (size_t i = 2; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-'))
            throw RegCommandError("Unexpected \"" + argument +
                                  "\": give switches such as /v NAME.");
        std::string name = argument.substr(1);
        // Lowercasing makes /V and -v the same name, for the lookups and for the repeat check in
        // seen.
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (std::string(switchesOf(command.operation)).find(" " + name + " ") == std::string::npos)
            throw RegCommandError("The switch " + argument + " is not one of " + arguments[0] +
                                  "'s.");
        if (!seen.insert(name).second)
            throw RegCommandError("The switch " + argument + " is given twice.");
        const bool takesArgument = name == "v" || name == "t" || name == "d" || name == "s";
        if (takesArgument && i + 1 == arguments.size())
            throw RegCommandError("The switch " + argument + " needs a value after it.");
        // Taking the next argument whole, whatever it starts with, lets "/v -v /d -f" give the
        // name -v and the data -f; ++i keeps the loop from reading it again as a switch.
        const std::string next = takesArgument ? arguments[++i] : std::string();
        if (name == "v")
            command.value = RegTextFromUtf8(next, "value name");
        else if (name == "ve")
            command.value = u"";
        else if (name == "va")
            command.allValues = true;
        else if (name == "t")
            typeName = next;
        else if (name == "d")
            command.data = next;
        else if (name == "s")
            command.separator = next;
        else if (name == "f")
            command.force = true;
    }
    // A set's count is 0 or 1, so the sum is the number of different choices made.
    if (seen.count("v") + seen.count("ve") + seen.count("va") > 1)
        throw RegCommandError("Give only one of /v, /ve and /va.");
    if ((seen.count("t") || seen.count("d")) && !command.value)
        throw RegCommandError("Name the value with /v NAME, or /ve for the default value.");
    // The type is resolved before the separator is checked, since /s depends on command.type,
    // which stays REG_SZ without /t.
    if (typeName) {
        std::optional<DWORD> type = WritableRegType(*typeName);
        if (!type)
            throw RegCommandError("Invalid type \"" + *typeName +
                                  "\": use REG_SZ, REG_DWORD, REG_BINARY or REG_MULTI_SZ.");
        command.type = *type;
    }
    if (seen.count("s") && command.type != REG_MULTI_SZ)
        throw RegCommandError("A separator (/s) is for REG_MULTI_SZ data only.");
    // Only a given separator is measured: the default, a backslash and a zero, is two characters
    // long and must pass. An empty /s counts 0 and is refused.
    if (seen.count("s") && characterCount(command.separator) != 1)
        throw RegCommandError("The separator (/s) must be one character.");
    return command;
}

const char* RegCommandUsage() {
    return "Reads and changes the suite's registry.\n"
           "\n"
           "  QnReg query  KEY [/v NAME | /ve]\n"
           "  QnReg add    KEY [/v NAME | /ve] [/t TYPE] [/s SEPARATOR] [/d DATA] [/f]\n"
           "  QnReg delete KEY [/v NAME | /ve | /va] [/f]\n"
           "\n"
           "  KEY   HKCU\\..., HKLM\\... or HKCR\\... (HKEY_CURRENT_USER, ...)\n"
           "  /v    the value NAME; /ve the key's default value; /va all its values\n"
           "  /t    REG_SZ (the default), REG_DWORD, REG_BINARY or REG_MULTI_SZ\n"
           "  /d    the data: text; a number (decimal, or hexadecimal after 0x);\n"
           "        pairs of hexadecimal digits; texts parted by SEPARATOR (\\0 by default)\n"
           "  /f    change or delete without asking\n"
           "\n"
           "query shows a key's values and subkeys, or one value; add makes the key and\n"
           "sets the value; delete deletes the value, or the key with all below it.\n"
           "QN_REGISTRY_DIR names the folder of the registry's files.\n";
}
