/*
 * Turns a private host into one host name under ".localhost" and back. On the way out the text is
 * brought to one canonical case, encoded, cut into labels when long, and remembered per thread. On
 * the way back the labels are joined and decoded, and the result is encoded once more: only a name
 * that comes out identical is accepted. Any change to the encoding therefore has to be made in
 * both directions.
 */
#include "webproxy/server/localhostname.h"

#include "webproxy/server/privatecommands.h"
#include "webproxy/server/proxystrings.h"

#include <QCryptographicHash>

#include <array>

namespace {

constexpr size_t kLabelLength = 63;
constexpr size_t kNameLength = 253;
constexpr size_t kCheckDigits = 24;
const std::string kSuffix = ".localhost";

bool isPlain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Commands and the host in lower case: both are read without regard to case.
std::string canonical(const std::string& privateHost) {
    std::string out;
    size_t start = 0;
    // Each field keeps its closing bar, which CommandCodeOf is given too. A field that is no
    // command keeps its case; the last one, the host, is lowered whatever it holds.
    for (;;) {
        size_t bar = privateHost.find('|', start);
        std::string field =
            privateHost.substr(start, bar == std::string::npos ? bar : bar + 1 - start);
        if (bar == std::string::npos || CommandCodeOf(field) != 0)
            ToLower(field);
        out += field;
        if (bar == std::string::npos)
            return out;
        start = bar + 1;
    }
}

// "translatepage|example.com:8000" becomes "translatepage--example-com---3a8000".
std::string encode(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The short forms are used only before a letter or digit. Otherwise their hyphens would
        // run into those of the next escape: "|-" would give "--" and "---2d", five hyphens in a
        // row, which decode refuses. It is written "---7c---2d" instead.
        const bool plainFollows = i + 1 < text.size() && isPlain(text[i + 1]);
        if (isPlain(c)) {
            out += c;
        } else if (c == '.' && plainFollows) {
            out += '-';
        } else if (c == '|' && plainFollows) {
            out += "--";
        } else {
            // Unsigned, because a byte from 0x80 up could be negative as a char and would then
            // index outside kHex.
            const auto byte = static_cast<unsigned char>(c);
            out += "---";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

bool decode(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        if (isPlain(text[i])) {
            out += text[i++];
            continue;
        }
        // The length of the run alone tells which form follows. Looser spellings pass here, such
        // as "---61" for "a"; PrivateHostOfLocalhostName turns them away by encoding the result
        // again.
        size_t run = 0;
        while (i < text.size() && text[i] == '-')
            ++run, ++i;
        if (run == 3) {
            if (i + 2 > text.size() || hexValue(text[i]) < 0 || hexValue(text[i + 1]) < 0)
                return false;
            out += char(hexValue(text[i]) * 16 + hexValue(text[i + 1]));
            i += 2;
        } else if ((run == 1 || run == 2) && i < text.size() && isPlain(text[i])) {
            out += run == 1 ? '.' : '|';
        } else {
            return false;
        }
    }
    return true;
}

std::string checkLabel(const std::string& encoded) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(encoded), QCryptographicHash::Sha256)
            .toHex();
    return "x" + digest.left(kCheckDigits).toStdString();
}

// An address 127.x.x.x written as four decimal numbers; "127.evil.example"
// is a name that anyone may point anywhere.
bool isLoopbackAddress(const std::string& name) {
    int parts = 0;
    int value = 0;
    size_t digits = 0;
    // Goes one step past the end so that the last part is closed like the others. An empty part
    // fails, as in "127..0.1" or after a trailing dot, and three digits at most keep the value
    // from overflowing.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '.') {
            if (digits == 0 || value > 255 || (parts == 0 && value != 127))
                return false;
            ++parts;
            value = 0;
            digits = 0;
        } else if (name[i] >= '0' && name[i] <= '9' && digits < 3) {
            value = value * 10 + (name[i] - '0');
            ++digits;
        } else {
            return false;
        }
    }
    return parts == 4;
}

// The names of the hosts a page links to, asked for link by link: the few
// last ones are kept on each thread.
class RecentNames {
public:
    const std::string* find(const std::string& privateHost) const {
        for (const auto& [host, name] : entries_)
            if (host == privateHost)
                return &name;
        return nullptr;
    }
    void add(const std::string& privateHost, const std::string& name) {
        // Overwrites the oldest of the eight slots, so a pointer from find holds only until the
        // slot is reused. Unused slots pair an empty host with an empty name, which is also
        // makeName's answer for an empty host.
        entries_[next_] = {privateHost, name};
        next_ = (next_ + 1) % entries_.size();
    }

private:
    std::array<std::pair<std::string, std::string>, 8> entries_;
    size_t next_ = 0;
};

std::string makeName(const std::string& privateHost) {
    const std::string encoded = encode(canonical(privateHost));
    if (encoded.empty())
        return {};
    std::string name;
    if (encoded.size() <= kLabelLength) {
        name = encoded;
    } else {
        // 130 encoded characters give labels of 63, 63 and 4. With three dots, the check label of
        // 25 and the suffix of 10 the name has 168 characters. The longest text that fits has 214:
        // 214 + 4 + 25 + 10 = 253.
        for (size_t at = 0; at < encoded.size(); at += kLabelLength)
            name += encoded.substr(at, kLabelLength) + ".";
        name += checkLabel(encoded);
    }
    name += kSuffix;
    return name.size() <= kNameLength ? name : std::string();
}

} // namespace

std::string LocalhostNameOf(const std::string& privateHost) {
    thread_local RecentNames recent;
    if (const std::string* known = recent.find(privateHost))
        return *known;
    std::string name = makeName(privateHost);
    recent.add(privateHost, name);
    return name;
}

bool PrivateHostOfLocalhostName(const std::string& name, std::string& privateHost) {
    std::string lower = name;
    ToLower(lower);
    if (lower.size() <= kSuffix.size() || !lower.ends_with(kSuffix))
        return false;
    std::string labels = lower.substr(0, lower.size() - kSuffix.size());
    const size_t lastDot = labels.rfind('.');
    // Encoded text holds no dot, so a dot here means a cut name: the last label is the check and
    // the other dots are mere cuts.
    if (lastDot != std::string::npos) {
        labels.erase(lastDot);
        std::erase(labels, '.');
    }
    std::string decoded;
    // Encoding again checks everything at once: the check label, the places of the cuts, the
    // spelling of each byte and the case. The caller's privateHost is left alone on failure.
    if (!decode(labels, decoded) || LocalhostNameOf(decoded) != lower)
        return false;
    privateHost = std::move(decoded);
    return true;
}

bool IsLoopbackName(const std::string& name) {
    return EqualNoCase(name, "localhost") || isLoopbackAddress(name) ||
           (name.size() > kSuffix.size() && EndsWithNoCase(name, kSuffix));
}
