#include "webproxy/markup/charsetstate.h"

#include "webproxy/markup/charsetdeclaration.h"
#include "webproxy/markup/pagecharsetsniffer.h"
#include "webproxy/server/httpmessage.h"
#include "webproxy/server/simpleurlfetcher.h"

#include "framework/codepagenotinstalledexception.h"
#include "framework/codepages.h"
#include "framework/japanesedecoding.h"

namespace {

constexpr size_t kReadBlock = 32768;
constexpr size_t kConverterPiece = 16384;
constexpr UINT kShiftJis = 932;
constexpr UINT kEucJp = 51932;
constexpr UINT kJis = 50220;
constexpr UINT kWindowsLatin = 1252;
constexpr UINT kUtf8 = 65001;
// A "<" with no ">" after it this far is no META element still coming in.
constexpr size_t kLongestWaitingTag = 8192;
// Bytes held undecided at most before the charset is settled from them.
constexpr size_t kUndecidedBytes = 256 * 1024;

class FetcherByteSource : public PageByteSource {
public:
    explicit FetcherByteSource(SimpleURLFetcher* fetcher) : fetcher_(fetcher) {}
    size_t Read(char* destination, size_t count) override {
        return fetcher_->Read(destination, count);
    }
    bool MayWait() override { return fetcher_->Available() == 0; }

private:
    SimpleURLFetcher* fetcher_;
};

bool convertsToShiftJis(UINT codePage) {
    return codePage == kEucJp || codePage == kJis;
}

bool canConvert(UINT codePage) {
    return codePage == kUtf16LittleEndian || codePage == kUtf16BigEndian ||
           IsCodePageInstalled(int32_t(codePage));
}

} // namespace

std::unique_ptr<PageByteSource> BytesOfFetcher(SimpleURLFetcher* fetcher) {
    return std::make_unique<FetcherByteSource>(fetcher);
}

bool DetectCharsetOfResponse(const HTTPMessage& response, UINT& codePage) {
    const std::string type = response.GetHeader("content-type");
    return !type.empty() && ParseCharsetParameter(type, codePage);
}

CharsetState::CharsetState(SimpleURLFetcher* fetcher, CodePageNotifier* notifier)
    : ownSource_(BytesOfFetcher(fetcher)), source_(ownSource_.get()), notifier_(notifier) {}

CharsetState::CharsetState(PageByteSource* source, CodePageNotifier* notifier)
    : source_(source), notifier_(notifier) {}

CharsetState::CharsetState(std::unique_ptr<PageByteSource> source, CodePageNotifier* notifier)
    : ownSource_(std::move(source)), source_(ownSource_.get()), notifier_(notifier) {}

CharsetState::~CharsetState() = default;

void CharsetState::TakeDeclaredCharset(const HTTPMessage& response) {
    UINT codePage = 0;
    if (DetectCharsetOfResponse(response, codePage)) {
        SetCodePage(codePage);
        UseDetectedCodePage();
    }
}

void CharsetState::UseDetectedCodePage() {
    if (!canConvert(codePage_)) {
        codePage_ = kWindowsLatin;
        return;
    }
    codePageKnown_ = true;
    if (notifier_)
        notifier_->SetCodePage(codePage_);
}

void CharsetState::learn(UINT codePage) {
    codePage_ = codePage;
    codePageKnown_ = true;
    if (notifier_)
        notifier_->SetCodePage(codePage);
}

bool CharsetState::HoldsInput() const {
    return !pending_.empty() || !carry_.empty() || (converter_ && !converter_->IsFinished());
}

bool CharsetState::readBlock(std::string& into) {
    if (sourceEnded_)
        return false;
    if (beforeWaiting_ && source_->MayWait())
        beforeWaiting_();
    char block[kReadBlock];
    const size_t got = source_->Read(block, sizeof block);
    if (got == 0) {
        sourceEnded_ = true;
        return false;
    }
    bytesRead_ += got;
    into.append(block, got);
    return true;
}

void CharsetState::decideMode(size_t count) {
    if (codePageKnown_ && codePage_ != kShiftJis) {
        mode_ = convertsToShiftJis(codePage_) ? ThroughConverter : Direct;
        return;
    }
    const std::string_view bytes(pending_.data(), count);
    if (codePageKnown_) {
        // Shift-JIS as declared, unless the bytes say EUC-JP or ISO-2022-JP.
        try {
            const UINT sniffed = DetectCodePage(bytes.data(), bytes.size(), "Japanese");
            if (convertsToShiftJis(sniffed)) {
                learn(sniffed);
                mode_ = ThroughConverter;
            }
        } catch (const CodePageNotInstalledException&) {
        }
        return;
    }
    // A page that has not told by far is taken as it reads.
    const bool decideNow = sourceEnded_ || count >= kUndecidedBytes;
    if (const UINT sniffed = SniffPageCodePage(bytes, decideNow, bytesDecoded_ == 0)) {
        learn(sniffed);
        mode_ = convertsToShiftJis(sniffed) ? ThroughConverter : Direct;
    }
}

// A byte-order mark at the body's start decides the charset, whatever the
// head or a META element say, as browsers have it. It stays in the text:
// written out first, it tells the browser again.
void CharsetState::takeByteOrderMark() {
    static const struct {
        std::string_view mark;
        UINT codePage;
    } kMarks[] = {
        {"\xEF\xBB\xBF", kUtf8}, {"\xFF\xFE", kUtf16LittleEndian}, {"\xFE\xFF", kUtf16BigEndian}};
    markChecked_ = true;
    for (const auto& [mark, codePage] : kMarks)
        if (std::string_view(pending_).starts_with(mark)) {
            learn(codePage);
            mode_ = Direct;
            return;
        }
}

std::u16string CharsetState::ReadWideText() {
    while (mode_ != ThroughConverter) {
        if (!sourceEnded_ || pending_.empty())
            readBlock(pending_);
        if (!markChecked_ && bytesDecoded_ == 0 && (pending_.size() >= 3 || sourceEnded_))
            takeByteOrderMark();
        if (pending_.empty()) {
            if (!codePageKnown_) { // nothing but 7-bit text, and nothing said otherwise
                learn(kWindowsLatin);
                mode_ = Direct;
            }
            return {};
        }
        size_t count = pending_.size();
        if (!codePageKnown_) {
            size_t scanEnd = count;
            UINT declared = 0;
            if (FindMetaCharset(pending_, scanEnd, declared) && canConvert(declared))
                learn(declared);
            else if (!sourceEnded_ && count - scanEnd <= kLongestWaitingTag)
                count = scanEnd; // an unfinished tag waits for more bytes
        }
        if (mode_ == Undecided)
            decideMode(count);
        if (mode_ == ThroughConverter)
            break;
        if (!sourceEnded_) {
            // Without a code page yet, only the leading 7-bit text is read.
            const std::string_view bytes(pending_.data(), count);
            count =
                codePageKnown_ ? CompleteCharactersLength(bytes, codePage_) : SevenBitLength(bytes);
        }
        if (count == 0)
            continue; // more bytes are coming
        const UINT decodeAs = codePageKnown_ ? codePage_ : kWindowsLatin;
        std::u16string text = DecodePageBytes(std::string_view(pending_.data(), count), decodeAs);
        pending_.erase(0, count);
        bytesDecoded_ += count;
        if (!text.empty())
            return text;
    }
    return readThroughConverter();
}

std::u16string CharsetState::readThroughConverter() {
    if (!converter_)
        converter_ = std::make_unique<CharsetMapper2SJIS>();
    if (!pending_.empty()) {
        converter_->Write(pending_.data(), pending_.size());
        pending_.clear();
    }
    while (true) {
        if (!sourceEnded_ || converter_->Available() == 0) {
            std::string block;
            if (readBlock(block))
                converter_->Write(block.data(), block.size());
            else if (!converterEnded_)
                converterEnded_ = converter_->EndOfInput();
        }
        std::string piece = std::move(carry_);
        carry_.clear();
        if (converter_->DetectedCodeType() == kCodeTypeNotYetKnown) {
            // A converter that cannot tell the encoding hands back 7-bit text
            // until the end, and then the bytes as they came, in the page's
            // own code page: those are decoded all together.
            char block[kConverterPiece];
            while (const size_t n = converter_->Read(block, sizeof block)) {
                piece.append(block, n);
                if (!converterEnded_)
                    break;
            }
            if (!piece.empty())
                return DecodePageBytes(piece, codePage_);
        } else {
            const size_t had = piece.size();
            piece.resize(had + kConverterPiece);
            piece.resize(had + converter_->Read(piece.data() + had, kConverterPiece));
            if (!converter_->IsFinished()) {
                // A character cut at the piece's end waits for its second byte.
                const size_t whole = CompleteCharactersLength(piece, kShiftJis);
                carry_ = piece.substr(whole);
                piece.resize(whole);
            }
            if (!piece.empty())
                return DecodePageBytes(piece, kShiftJis);
        }
        if (converter_->IsFinished() && carry_.empty())
            return {};
    }
}
