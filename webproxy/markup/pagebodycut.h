#pragma once
// A page's bytes up to the end of its BODY start tag, found by scanning the
// bytes themselves, and then, when asked, the rest. A page shown untranslated
// is rewritten only up to there (the command bar goes in before its body);
// what follows can go to the browser as it came where nothing in it is
// rewritten. The scan gives up, and hands the whole page out as the head,
// where the bytes cannot be read safely as they are: a byte beyond 7 bits
// before the page has told its charset, ESC or NUL (ISO-2022-JP, UTF-16),
// PLAINTEXT, a tag or comment left open at the end, or a head that goes on
// and on.

#include "webproxy/markup/charsetstate.h"

#include <string>
#include <string_view>

class PageBodyCut : public PageByteSource {
public:
    // Bytes scanned for the BODY start tag at most.
    static constexpr size_t kMostScanned = 256 * 1024;

    // `charsetTold`: the response declares a charset that is read here.
    PageBodyCut(PageByteSource* body, bool charsetTold);

    // Before PassRest: the bytes up to the cut, then 0.
    size_t Read(char* destination, size_t count) override;
    bool MayWait() override;

    // Once the head has been read to its end: whether it ended at a cut,
    // with the rest of the page still to come.
    bool FoundCut() const { return cut_ != kNone; }
    // Whether every byte before the cut was a 7-bit one.
    bool HeadIsSevenBit() const { return !sawHighByte_; }
    // From now on Read hands out the bytes after the cut.
    void PassRest() { rest_ = true; }
    // Puts bytes read after the cut back in front of the rest.
    void GiveBack(std::string_view bytes);

private:
    static constexpr size_t kNone = size_t(-1);

    // Scans what has come from where the last scan stopped.
    void scan();
    // Takes the bytes of text or a construct; false when they stop the scan.
    bool take(std::string_view bytes);
    void noteTag(std::string_view tag);
    void giveUp() { gaveUp_ = true; }
    bool decided() const { return gaveUp_ || cut_ != kNone; }

    PageByteSource* body_;
    std::string buffer_;
    size_t given_ = 0; // bytes of buffer_ handed out
    size_t scan_ = 0;  // bytes of buffer_ scanned
    size_t cut_ = kNone;
    std::string rawTextEnd_; // in an element whose content is text: "</" and its name
    bool charsetTold_;
    bool sawHighByte_ = false;
    bool gaveUp_ = false;
    bool ended_ = false;
    bool rest_ = false;
};
