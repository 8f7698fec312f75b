/*
 * Buffers a byte stream in pending_ until the detector names its encoding, then turns what is
 * unread and what follows into Shift-JIS. Before the decision pending_ holds raw input, after it
 * output that is ready to read, and Read takes from the same buffer through readPosition_. Write
 * shows new bytes to the detector first; EndOfInput must come last, as it flushes the converter
 * and releases undecided bytes raw.
 */
#include "framework/charsetmapper2sjis.h"

#include "framework/euctoshiftjisconvertor.h"
#include "framework/seventoshiftjisconvertor.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned char kEsc = 0x1B;

} // namespace

void CharsetMapper2SJIS::ConverterHolder::Select(JapaneseCodeType type) {
    if (selectedType_ != kCodeTypeNotYetKnown)
        return;
    selectedType_ = type;
    if (type == kCodeTypeEuc)
        converter_ = std::make_unique<EUCToShiftJISConvertor>();
    else if (type == kCodeTypeEscK || type == kCodeTypeJisB || type == kCodeTypeJisAt)
        converter_ = std::make_unique<SevenToShiftJISConvertor>();
}

CharsetMapper2SJIS::CharsetMapper2SJIS() = default;
CharsetMapper2SJIS::~CharsetMapper2SJIS() = default;

// Converts the raw bytes held back while the encoding was unknown.
void CharsetMapper2SJIS::convertPending() {
    // The unread part is copied out because pending_ is also the output of Convert. Bytes already
    // read are left behind, or the reader would get them twice.
    std::string raw = pending_.substr(readPosition_);
    pending_.clear();
    readPosition_ = 0;
    holder_.Converter()->Convert(pending_, raw.data(), raw.size());
}

RealCodeTypeConvertor* CharsetMapper2SJIS::converter() const {
    return NeedsConversionToShiftJis(detector_.Result()) ? holder_.Converter() : nullptr;
}

void CharsetMapper2SJIS::Write(const char* bytes, size_t count) {
    if (!detector_.HasResult()) {
        if (!detector_.Feed(bytes, count)) {
            pending_.append(bytes, count);
            return;
        }
        holder_.Select(detector_.Result());
        // The held bytes go through the converter before the new ones, which keeps the order and
        // lets a character split between two writes join up.
        if (converter())
            convertPending();
    }
    if (RealCodeTypeConvertor* c = converter())
        c->Convert(pending_, bytes, count);
    else
        pending_.append(bytes, count);
}

bool CharsetMapper2SJIS::EndOfInput() {
    if (RealCodeTypeConvertor* c = converter(); c && !endOfInput_)
        c->Finish(pending_);
    endOfInput_ = true;
    return true;
}

bool CharsetMapper2SJIS::IsFinished() const {
    return endOfInput_ && Available() == 0;
}

size_t CharsetMapper2SJIS::Available() const {
    const size_t left = pending_.size() - readPosition_;
    if (detector_.HasResult() || endOfInput_)
        return left;
    auto begin = pending_.begin() + std::ptrdiff_t(readPosition_);
    auto end = std::find_if(begin, pending_.end(), [](char c) {
        // Where char is signed, 0xA4 would be negative and fail the 0x80 test without this cast.
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x80 || b == kEsc;
    });
    return size_t(end - begin);
}

size_t CharsetMapper2SJIS::Read(char* buffer, size_t maximum) {
    const size_t n = std::min(maximum, Available());
    if (n == 0)
        return 0;
    std::memcpy(buffer, pending_.data() + readPosition_, n);
    readPosition_ += n;
    // Drop what has been read once it is the larger part, so that reading in
    // small pieces stays linear.
    if (readPosition_ * 2 >= pending_.size()) {
        // With 10 bytes pending, a read of 4 erases nothing (8 < 10); 4 more make 16 >= 10, so 8
        // go and 2 stay.
        pending_.erase(0, readPosition_);
        readPosition_ = 0;
    }
    return n;
}
