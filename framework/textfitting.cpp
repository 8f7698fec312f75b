/*
 * Shortens paths to a width given by a measuring function, in two ways. One leaves out whole
 * middle parts and puts back, from the end, those that fit; the other takes out one character at a
 * time around an ellipsis until the joined text fits. The window forms measure in the window's
 * font and convert the 8-bit text to UTF-16 and back, so that the second byte of a double-byte
 * character is not taken for a separator.
 */
#include "framework/textfitting.h"

#include "platform/ui/qtext.h"

#include <QFontMetrics>
#include <QWidget>

#include <vector>

namespace {

const std::u16string kEllipsis = u"...";

// Gives at least one token, and empty ones where separators lead, trail or adjoin: "/usr/a" at "/"
// gives "", "usr" and "a".
std::vector<std::u16string> SplitAt(const std::u16string& text, const std::u16string& separator) {
    std::vector<std::u16string> tokens;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::u16string::npos;
         at = text.find(separator, start)) {
        tokens.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    tokens.push_back(text.substr(start));
    return tokens;
}

bool IsSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

// Path components: each ends with the separators that follow it; leading
// separators stay with the first.
std::vector<std::u16string> Components(const std::u16string& path) {
    std::vector<std::u16string> components;
    std::u16string current;
    bool sawText = false;
    for (size_t i = 0; i < path.size(); ++i) {
        char16_t c = path[i];
        // A part ends where text follows a separator, but only once some text was seen: "//host/a"
        // gives "//host/" and "a".
        if (!IsSeparator(c) && sawText && i > 0 && IsSeparator(path[i - 1])) {
            components.push_back(current);
            current.clear();
        }
        if (!IsSeparator(c)) {
            sawText = true;
        }
        current += c;
    }
    if (!current.empty()) {
        components.push_back(current);
    }
    return components;
}

// One step of taking the path in: chooses a component (putting the ellipsis
// in at the first step) and takes one character out of it, or drops it.
class Abbreviator {
public:
    // `fParts` is declared first, so it already holds the moved parts when the sizes are read.
    // Both indexes at the size mean that no part is chosen and no ellipsis is in yet.
    explicit Abbreviator(std::vector<std::u16string> components)
        : fParts(std::move(components)), fIndex(fParts.size()), fKeep(fParts.size()) {}

    std::u16string Joined() const {
        std::u16string joined;
        for (const auto& part : fParts) {
            joined += part;
        }
        return joined;
    }

    void Step() {
        const size_t n = fParts.size();
        if (n == 0) {
            return;
        }
        if (fIndex >= n) {
            if (fKeep >= n) {
                // The first step: the ellipsis goes in.
                if (n >= 3) {
                    fParts.insert(fParts.begin() + 3, kEllipsis);
                    fIndex = 2;
                    fKeep = 3;
                } else {
                    fParts.insert(fParts.begin() + 1, kEllipsis);
                    fIndex = 0;
                    fKeep = 1;
                }
            } else {
                fIndex = Choose(n);
                if (n == 1) {
                    fKeep = 1; // the only one is trimmed as a part before the ellipsis
                }
            }
        }
        Trim();
    }

private:
    // Picks the next part to use up. A path of six parts, counted from 0, loses part 2 first, then
    // by this choice 3, 1, 4 and 0, and only then is part 5 cut, so the last part lasts longest.
    size_t Choose(size_t n) const {
        if (n > 5) {
            return fKeep + 1;
        }
        switch (n) {
        case 5:
            return fKeep - 1;
        case 4:
            return fKeep == 1 ? 2 : 1;
        case 3:
            return 0;
        case 2:
            return fKeep == 0 ? 1 : 0;
        default:
            return 0;
        }
    }

    void Trim() {
        if (fIndex >= fParts.size()) {
            return;
        }
        std::u16string& part = fParts[fIndex];
        // A part down to one character is dropped whole. If it stood before the ellipsis, `fKeep`
        // moves down with the ellipsis, and `fIndex` at the size makes the next step choose again.
        if (part.size() <= 1) {
            fParts.erase(fParts.begin() + static_cast<std::ptrdiff_t>(fIndex));
            if (fIndex < fKeep) {
                --fKeep;
            }
            fIndex = fParts.size();
        } else if (fIndex < fKeep) {
            // A part before the ellipsis loses its end and one after it its start, so the gap
            // widens outward from the ellipsis.
            part.pop_back();
        } else {
            part.erase(part.begin());
        }
    }

    std::vector<std::u16string> fParts;
    // The part being trimmed, or the number of parts when none is chosen.
    size_t fIndex;
    // Parts below this index are trimmed from their end, the others from their start.
    size_t fKeep;
};

// The lambda holds its own copy of the metrics, not the window, so a later change of font does not
// reach it.
TextMeasure MeasureIn(const QWidget* window) {
    QFontMetrics metrics(window->font());
    return [metrics](const std::u16string& text) {
        return metrics.horizontalAdvance(QString::fromStdU16String(text));
    };
}

std::u16string Wide(std::string_view text) {
    return QStringFromAnsi(text).toStdU16String();
}

std::string Narrow(const std::u16string& text) {
    return AnsiFromQString(QString::fromStdU16String(text));
}

} // namespace

std::u16string EllipsizePathMiddle(const TextMeasure& measure, const std::u16string& text,
                                   int maximumWidth) {
    // Our own file paths part at "/".
    std::u16string separator = u"/";
    if (text.find(u'\\') != std::u16string::npos)
        separator = u"\\";
    else if (text.find(u"//") != std::u16string::npos)
        separator = u"//";
    const std::vector<std::u16string> tokens = SplitAt(text, separator);
    if (tokens.size() < 2) {
        return text;
    }
    const std::u16string& first = tokens.front();
    std::u16string tail = separator + tokens.back();
    // The last part is never shortened: "C:\dir\file.txt" at 100, with ten a character, needs 30 +
    // 90 and comes back as "\file.txt".
    if (measure(kEllipsis) + measure(tail) >= maximumWidth) {
        return tail;
    }
    std::u16string candidate = first + kEllipsis + tail;
    if (measure(candidate) > maximumWidth) {
        return kEllipsis + tail;
    }
    // Without this the loop below would not run, and "C:\file.txt" would come back as
    // "C:...\file.txt".
    if (tokens.size() == 2) {
        return first + tail; // nothing left out
    }
    // Stops at 1 because token 0 is `first`; at 1 every part is back and the ellipsis goes.
    // "C:\dir\sub\file.txt" at 190, ten a character, takes "\sub" back at 180, then the whole path
    // measures 190 and the 180 candidate is returned.
    for (size_t n = tokens.size() - 2; n >= 1; --n) {
        tail = separator + tokens[n] + tail;
        std::u16string trial = n >= 2 ? first + kEllipsis + tail : first + tail;
        if (measure(trial) >= maximumWidth) {
            return candidate;
        }
        candidate = trial;
    }
    return candidate;
}

std::u16string AbbreviatePathToWidth(const TextMeasure& measure, const std::u16string& path,
                                     int maximumWidth) {
    if (measure(path) <= maximumWidth) {
        return path;
    }
    Abbreviator abbreviator(Components(path));
    // The first step lengthens the text by two characters, each later one shortens it by one, so
    // the loop ends at an empty text at the latest. "abcd\efgh" at 80, ten a character, goes from
    // 11 characters to the 8 of "a...efgh".
    for (;;) {
        abbreviator.Step();
        std::u16string candidate = abbreviator.Joined();
        if (candidate.empty() || measure(candidate) <= maximumWidth) {
            return candidate;
        }
    }
}

std::string FitTextToWindow(const QWidget* window, std::string_view text, int maximumWidth) {
    if (maximumWidth == -1) {
        maximumWidth = window->contentsRect().width();
    }
    return Narrow(EllipsizePathMiddle(MeasureIn(window), Wide(text), maximumWidth));
}

std::string AbbreviatePathToWidth(const QWidget* window, std::string_view path, int maximumWidth) {
    if (maximumWidth == -1) {
        maximumWidth = window->contentsRect().width() - 4;
    }
    return Narrow(AbbreviatePathToWidth(MeasureIn(window), Wide(path), maximumWidth));
}
