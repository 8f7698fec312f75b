/*
 * Sends Japanese bytes through one of two converters into a decoder that appends UTF-16, with the
 * converter fixed at construction.
 */
#include "framework/japanesetowide.h"

JapaneseToWide::JapaneseToWide(JapaneseCodeType type, std::u16string& text)
    : euc_(type == kCodeTypeEuc), out_(text), decoder_(out_) {}

void JapaneseToWide::Write(const char* bytes, size_t count) {
    if (euc_)
        fromEuc_.ConvertTo(decoder_, bytes, count);
    else
        fromJis_.ConvertTo(decoder_, bytes, count);
}

void JapaneseToWide::End() {
    if (euc_)
        fromEuc_.FinishTo(decoder_);
    else
        fromJis_.FinishTo(decoder_);
    // Comes after the converter's finish, which still writes to the decoder.
    decoder_.End();
    out_.Flush();
}
