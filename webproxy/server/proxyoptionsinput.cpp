/*
 * Turns typed option texts into checked values, and gives nullopt when a text does not fit. The
 * list parser sends each entry through the single-name parser with wildcards on, so list entries
 * and lone hosts obey the same character rule.
 */
#include "webproxy/server/proxyoptionsinput.h"

#include "webproxy/markup/hostlist.h"

#include <QUrl>

namespace {

bool isHostCharacter(char c, bool wildcards) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || (wildcards && c == '*');
}

bool isAscii(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

std::optional<LONG> ParsePort(const QString& text) {
    const QString digits = text.trimmed();
    // At most five digits keep toInt clear of overflow: "00080" gives 80, "000080" is refused.
    if (digits.isEmpty() || digits.size() > 5)
        return std::nullopt;
    for (QChar c : digits) {
        // Refuses signs and the digits of other scripts; toInt alone would take "+80".
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const LONG port = digits.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

std::optional<std::string> ParseHostName(const QString& text, bool wildcards) {
    const QString name = text.trimmed();
    // Browsers send names in other letters in their ASCII form; a pattern
    // with "*" is no name that form exists for.
    const std::string ascii = isAscii(name)         ? name.toStdString()
                              : name.contains(u'*') ? std::string()
                                                    : QUrl::toAce(name).toStdString();
    // Empty here also means that toAce refused the name. The loop below would let an empty name
    // through.
    if (ascii.empty())
        return std::nullopt;
    for (char c : ascii) {
        if (!isHostCharacter(c, wildcards))
            return std::nullopt;
    }
    return ascii;
}

std::optional<std::string> ParseHostList(const QString& text, QString& bad) {
    std::string list;
    for (const std::string& entry : SplitHostList(text.toStdString())) {
        std::optional<std::string> host = ParseHostName(QString::fromStdString(entry), true);
        if (!host) {
            bad = QString::fromStdString(entry);
            return std::nullopt;
        }
        list += (list.empty() ? "" : "; ") + *host;
    }
    // A text without entries gives an empty list, not nullopt.
    return list;
}
