/*
 * Hands out a page's bytes while looking for the end of its BODY start tag. `Read` fills `buffer_`
 * in blocks, `scan` moves `scan_` over whole texts and constructs, and `noteTag` sets the cut or
 * notes what a tag changes. Scanned bytes can be read before the cut is known. At the cut `Read`
 * gives 0 until `PassRest` is called; after giving up it passes the whole page.
 */
#include "webproxy/markup/pagebodycut.h"

#include "webproxy/markup/htmlbytes.h"

#include <algorithm>
#include <cstring>

using namespace HTMLBytes;

namespace {

constexpr size_t kReadBlock = 32768;

} // namespace

PageBodyCut::PageBodyCut(PageByteSource* body, bool charsetTold)
    : body_(body), charsetTold_(charsetTold) {}

bool PageBodyCut::take(std::string_view bytes) {
    for (char c : bytes) {
        if (c == '\0' || c == '\x1B')
            return false;
        if (static_cast<unsigned char>(c) >= 0x80) {
            sawHighByte_ = true;
            if (!charsetTold_)
                return false;
        }
    }
    return true;
}

// `scan_` must already be past the tag, since it becomes the cut.
void PageBodyCut::noteTag(std::string_view tag) {
    if (tag[1] == '/' || tag[1] == '!' || tag[1] == '?')
        return;
    const std::string name = TagName(tag);
    if (name == "body")
        cut_ = scan_;
    else if (name == "plaintext")
        giveUp();
    else if (HoldsRawText(name))
        rawTextEnd_ = "</" + name;
    else if (name == "meta" && FindNoCase(tag, "charset", 0) != std::string_view::npos)
        charsetTold_ = true; // what the META tells, the page reader takes from it
}

void PageBodyCut::scan() {
    const std::string_view bytes(buffer_);
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // One or two bytes that match so far wait for more, as they would otherwise count as bytes
    // beyond 7 bits.
    if (scan_ == 0 && bytes.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(bytes))
        return; // perhaps a byte-order mark
    if (scan_ == 0 && bytes.starts_with(kByteOrderMark)) {
        charsetTold_ = true; // a byte-order mark decides
        scan_ = 3;
    }
    while (!decided() && scan_ < bytes.size()) {
        if (!rawTextEnd_.empty()) {
            const size_t end = FindNoCase(bytes, rawTextEnd_, scan_);
            // Short of the end tag, the last bytes may be the start of it.
            const size_t upTo =
                end != std::string_view::npos
                    ? end
                    : std::max(scan_, bytes.size() - std::min(bytes.size(), rawTextEnd_.size()));
            if (!take(bytes.substr(scan_, upTo - scan_)))
                return giveUp();
            // With "</style" sought, 100 bytes there and no match, scanning stops at 93; the last
            // 7 are searched again with the next block.
            scan_ = upTo;
            if (end == std::string_view::npos)
                return;
            rawTextEnd_.clear();
        }
        const size_t open = bytes.find('<', scan_);
        const size_t textEnd = open == std::string_view::npos ? bytes.size() : open;
        if (!take(bytes.substr(scan_, textEnd - scan_)))
            return giveUp();
        // Stays on the "<" until the byte after it has come.
        scan_ = textEnd;
        if (open == std::string_view::npos || open + 1 == bytes.size())
            return;
        const char next = bytes[open + 1];
        if (!IsLetter(next) && next != '/' && next != '!' && next != '?') {
            scan_ = open + 1; // a "<" of the text
            continue;
        }
        const size_t end = ConstructEnd(bytes, open);
        // `scan_` still points at the "<", so the construct is read again from its start once more
        // bytes are there.
        if (end == kNone)
            return;
        // Runs before `noteTag`, so a META tag's charset does not yet count for bytes inside that
        // same tag.
        if (!take(bytes.substr(open, end - open)))
            return giveUp();
        scan_ = end;
        noteTag(bytes.substr(open, end - open));
    }
}

size_t PageBodyCut::Read(char* destination, size_t count) {
    for (;;) {
        // Ends at the cut, or at what is scanned so far; once the rest is passed or the scan has
        // given up, all of the buffer may go.
        const size_t limit = rest_ || gaveUp_ ? buffer_.size() : FoundCut() ? cut_ : scan_;
        if (given_ < limit) {
            const size_t n = std::min(count, limit - given_);
            std::memcpy(destination, buffer_.data() + given_, n);
            given_ += n;
            return n;
        }
        if ((FoundCut() && !rest_) || ended_)
            return 0;
        if (rest_ || gaveUp_) {
            // Nothing is held any more: the body's bytes go straight through.
            buffer_.clear();
            // The positions pointed into the cleared buffer. Setting `cut_` to 0 keeps `FoundCut`
            // true.
            given_ = scan_ = 0;
            if (FoundCut())
                cut_ = 0;
            const size_t n = body_->Read(destination, count);
            ended_ = n == 0;
            return n;
        }
        // A block may reach past the cut: with the cut at 5000 of 32768 bytes, the other 27768
        // stay in `buffer_` and come first after `PassRest`.
        char block[kReadBlock];
        const size_t n = body_->Read(block, sizeof block);
        if (n == 0) {
            ended_ = true;
            giveUp(); // what has not ended by the page's end is no cut
            continue;
        }
        buffer_.append(block, n);
        scan();
        if (!decided() && scan_ >= kMostScanned)
            giveUp();
    }
}

bool PageBodyCut::MayWait() {
    // Has to be the same limit as in `Read`: bytes below it are given without asking the body.
    const size_t limit = rest_ || gaveUp_ ? buffer_.size() : FoundCut() ? cut_ : scan_;
    return given_ >= limit && !ended_ && body_->MayWait();
}

void PageBodyCut::GiveBack(std::string_view bytes) {
    // What was handed out goes first, or the returned bytes would be erased instead. `cut_` and
    // `scan_` are not moved, so this belongs after `PassRest`, when `Read` goes by the buffer's
    // size.
    buffer_.erase(0, given_);
    buffer_.insert(0, bytes);
    given_ = 0;
}
