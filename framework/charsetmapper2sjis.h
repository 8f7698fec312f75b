#pragma once
// A streaming converter of Japanese text to Shift-JIS: it detects EUC-JP or
// ISO-2022-JP on the way and converts them; Shift-JIS passes unchanged.

#include "framework/japanesecodedetector.h"
#include "framework/realcodetypeconvertor.h"

#include <cstdint>
#include <memory>
#include <string>

class CharsetMapper2SJIS {
public:
    CharsetMapper2SJIS();
    virtual ~CharsetMapper2SJIS();

    virtual void Write(const char* bytes, size_t count);
    // No more input will come: everything pending becomes available, and a
    // character the end cut off becomes the replacement character.
    virtual bool EndOfInput();
    // True when the end of input was signalled and nothing is left to read.
    virtual bool IsFinished() const;
    // Until the encoding is known only the leading 7-bit text (up to an ESC)
    // can be read: later bytes may still need converting.
    virtual size_t Available() const;
    virtual size_t Read(char* buffer, size_t maximum);

    // kCodeTypeNotYetKnown while undecided.
    JapaneseCodeType DetectedCodeType() const { return detector_.Result(); }

private:
    // The converter for the code type the detector found, chosen only once.
    class ConverterHolder {
    public:
        void Select(JapaneseCodeType type);
        RealCodeTypeConvertor* Converter() const { return converter_.get(); }

    private:
        int32_t selectedType_ = kCodeTypeNotYetKnown;
        std::unique_ptr<RealCodeTypeConvertor> converter_;
    };

    // The converter for the detected encoding; none while undecided or for Shift-JIS.
    RealCodeTypeConvertor* converter() const;
    void convertPending();

    std::string pending_;
    size_t readPosition_ = 0; // bytes of pending_ already read
    JapaneseCodeDetector detector_;
    ConverterHolder holder_;
    bool endOfInput_ = false;
};
