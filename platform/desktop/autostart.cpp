/*
 * Turns a program and its arguments into an Exec value, and keeps one .desktop file per name in
 * the autostart folder. Writing, removing and reading all pass the name through the same check
 * first, so a name that is no plain file name fails before the disk is touched. Exec text gets two
 * layers of escaping, the quoting first and the string value's escapes second; reading back
 * returns the text with both still in it.
 */
#include "platform/desktop/autostart.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

// The characters that make an argument need quotes.
constexpr char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";

// An empty argument is quoted too: bare, it would vanish from the line, while "" stays a word of
// its own.
std::string quoteArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(kReserved) == std::string::npos)
        return argument;
    std::string quoted = "\"";
    for (char c : argument) {
        // Within double quotes these four still need a backslash; for the rest, such as a blank or
        // a semicolon, the quotes are enough.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// A desktop entry's string value: backslashes and control characters escaped.
std::string escapeValue(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    // Blanks after the equals sign are dropped when the file is read, so a leading one has to be
    // written as \s.
    if (!escaped.empty() && escaped.front() == ' ')
        escaped.replace(0, 1, "\\s");
    return escaped;
}

std::optional<std::filesystem::path> entryPath(const std::string& name) {
    // A slash would lead out of the folder, and a NUL would cut the path short at the system call.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return std::nullopt;
    return AutostartFolder() / (name + ".desktop");
}

} // namespace

std::filesystem::path AutostartFolder() {
    // An empty or relative value is ignored, as if the variable were unset.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::filesystem::path(config) / "autostart";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/") / ".config" / "autostart";
}

std::string DesktopEntryExec(const std::string& program,
                             const std::vector<std::string>& arguments) {
    std::string line = quoteArgument(program);
    for (const std::string& argument : arguments)
        line += " " + quoteArgument(argument);
    // A literal percent sign is doubled: alone it starts a field code.
    std::string fields;
    for (char c : line)
        fields += c == '%' ? std::string("%%") : std::string(1, c);
    // Escaping comes last so that it also covers the backslashes of the quoting: $ becomes \$ and
    // then \\$.
    return escapeValue(fields);
}

std::vector<std::string> SplitArgumentText(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    // The added blank closes the last word, so nothing is left over after the loop.
    for (char c : text + " ") {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

bool WriteAutostartEntry(const std::string& name, const std::string& program,
                         const std::vector<std::string>& arguments) {
    std::optional<std::filesystem::path> path = entryPath(name);
    if (!path)
        return false;
    std::error_code error;
    // A failure here shows up below, when the file cannot be opened.
    std::filesystem::create_directories(path->parent_path(), error);
    // Written beside the entry, in the same folder, so that the rename replaces it in one step.
    const std::filesystem::path pending = path->string() + ".pending-" + std::to_string(getpid());
    {
        std::ofstream file(pending, std::ios::trunc);
        file << "[Desktop Entry]\n"
             << "Type=Application\n"
             << "Name=" << escapeValue(name) << "\n"
             << "Exec=" << DesktopEntryExec(program, arguments) << "\n"
             << "X-GNOME-Autostart-enabled=true\n";
        // Closed before the check, since a full disk may show only when the buffer is flushed.
        file.close();
        if (!file) {
            std::filesystem::remove(pending, error);
            return false;
        }
    }
    std::filesystem::rename(pending, *path, error);
    if (!error)
        return true;
    std::error_code ignored;
    std::filesystem::remove(pending, ignored);
    return false;
}

bool RemoveAutostartEntry(const std::string& name) {
    std::optional<std::filesystem::path> path = entryPath(name);
    if (!path)
        return false;
    std::error_code error;
    std::filesystem::remove(*path, error);
    return !error;
}

std::optional<std::string> AutostartEntryExec(const std::string& name) {
    std::optional<std::filesystem::path> path = entryPath(name);
    if (!path)
        return std::nullopt;
    std::ifstream file(*path);
    std::string line;
    // Tests the start of the line alone, so TryExec= does not match.
    while (std::getline(file, line))
        if (line.rfind("Exec=", 0) == 0)
            return line.substr(5);
    return std::nullopt;
}
