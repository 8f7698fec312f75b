#pragma once
// The page text reader: reads the body of a fetched page in blocks, finds
// out its charset (the response's Content-Type, a META element, or the bytes
// themselves) and turns it into UTF-16 text. EUC-JP and ISO-2022-JP go
// through the converter to Shift-JIS.

#include "webproxy/markup/codepagenotifier.h"

#include "framework/charsetmapper2sjis.h"

#include <functional>
#include <memory>
#include <string>

class HTTPMessage;
class SimpleURLFetcher;

// Where the page text reader takes the body's bytes from: the fetcher of the
// requested page (or, for fuzzing, bytes in memory).
class PageByteSource {
public:
    virtual ~PageByteSource() = default;
    // Up to `count` bytes, waiting for them; 0 at the end of the body.
    virtual size_t Read(char* destination, size_t count) = 0;
    // True when no byte is here yet, so that Read may wait.
    virtual bool MayWait() { return false; }
};

// The fetcher's bytes as they come.
std::unique_ptr<PageByteSource> BytesOfFetcher(SimpleURLFetcher* fetcher);

// The code page the response's Content-Type names. With "charset=" and a
// name not in the table, false and 0.
bool DetectCharsetOfResponse(const HTTPMessage& response, UINT& codePage);

class CharsetState {
public:
    enum DecodingMode { Direct = 0, ThroughConverter = 1, Undecided = 2 };

    explicit CharsetState(SimpleURLFetcher* fetcher, CodePageNotifier* notifier = nullptr);
    explicit CharsetState(PageByteSource* source, CodePageNotifier* notifier = nullptr);
    explicit CharsetState(std::unique_ptr<PageByteSource> source,
                          CodePageNotifier* notifier = nullptr);
    ~CharsetState();
    CharsetState(const CharsetState&) = delete;
    CharsetState& operator=(const CharsetState&) = delete;

    // Takes the code page the response declared. A code page that cannot be
    // converted here is not taken: the page's own bytes decide.
    void SetCodePage(UINT codePage) { codePage_ = codePage; }
    void UseDetectedCodePage();
    // Takes the code page the response's Content-Type declares, if any.
    void TakeDeclaredCharset(const HTTPMessage& response);
    // Called before a read that may wait for the network, so that what is
    // done can be sent on meanwhile; none to remove it.
    void SetBeforeWaiting(std::function<void()> hook) { beforeWaiting_ = std::move(hook); }

    // The next block of page text; empty at the end of the body only.
    std::u16string ReadWideText();

    uint64_t BytesRead() const { return bytesRead_; }
    // Bytes read and not yet turned into text, in the reader or its converter.
    bool HoldsInput() const;
    UINT CodePage() const { return codePage_; }
    bool CodePageKnown() const { return codePageKnown_; }
    DecodingMode Mode() const { return mode_; }

private:
    // Reads a block from the source into `into`; false at the end.
    bool readBlock(std::string& into);
    void learn(UINT codePage);
    void decideMode(size_t count);
    std::u16string readThroughConverter();
    void takeByteOrderMark();

    std::unique_ptr<PageByteSource> ownSource_;
    PageByteSource* source_;
    std::function<void()> beforeWaiting_;
    CodePageNotifier* notifier_;
    std::string pending_;
    std::unique_ptr<CharsetMapper2SJIS> converter_;
    std::string carry_; // Shift-JIS output that ended in a lead byte
    uint64_t bytesRead_ = 0;
    uint64_t bytesDecoded_ = 0;
    UINT codePage_ = 1252;
    bool codePageKnown_ = false;
    bool sourceEnded_ = false;
    bool converterEnded_ = false;
    bool markChecked_ = false;
    DecodingMode mode_ = Undecided;
};
