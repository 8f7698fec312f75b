#include "webproxy/markup/proxytranslationsource.h"

#include "webproxy/markup/callbackfailure.h"
#include "webproxy/markup/responsebody.h"
#include "webproxy/server/connectionstop.h"

#include <chrono>

namespace {

constexpr HRESULT kNullPointer = HRESULT(0x80030009);

BSTR newText(const std::u16string& text) {
    return SysAllocStringLen(text.data(), UINT(text.size()));
}

} // namespace

ProxyTranslationSource::ProxyTranslationSource(SimpleURLFetcher* fetcher,
                                               const HTTPMessage& response, int options)
    : stop_(ConnectionStop::Current()), reader_(std::make_unique<ResponseBody>(fetcher, response)),
      keepMirror_(options & kKeepMirror), plainText_(options & kPlainText) {
    reader_.TakeDeclaredCharset(response);
}

ProxyTranslationSource::ProxyTranslationSource(PageByteSource* bytes, const HTTPMessage& response,
                                               int options)
    : stop_(ConnectionStop::Current()), reader_(std::make_unique<ResponseBody>(bytes, response)),
      keepMirror_(options & kKeepMirror), plainText_(options & kPlainText) {
    reader_.TakeDeclaredCharset(response);
}

std::u16string ProxyTranslationSource::nextBlock() {
    if (ended_)
        return {};
    std::u16string block = reader_.ReadWideText();
    if (!plainText_) {
        // What the choices of a form send stays as the page had it.
        for (;;) {
            if (block.empty()) {
                ended_ = true;
                return choices_.Finish();
            }
            std::u16string kept = choices_.Take(block);
            if (!kept.empty())
                return kept;
            block = reader_.ReadWideText();
        }
    }
    // Plain text as escaped text whose white space is kept, its lines parted
    // by BR tags (not PRE, whose content is code left untranslated).
    std::u16string html = started_ ? u"" : u"<DIV style=\"white-space: pre-wrap\">";
    started_ = true;
    for (char16_t c : block) {
        switch (c) {
        case u'&':
            html += u"&amp;";
            break;
        case u'<':
            html += u"&lt;";
            break;
        case u'>':
            html += u"&gt;";
            break;
        case u'\r':
            break;
        case u'\n':
            html += u"<BR>";
            break;
        default:
            html += c;
        }
    }
    if (block.empty()) {
        html += u"</DIV>";
        ended_ = true;
    }
    return html;
}

HRESULT ProxyTranslationSource::ReadCharacters(BSTR* text) {
    if (!text)
        return kNullPointer;
    *text = nullptr;
    try {
        if (keepMirror_) {
            // The engine reads no further ahead of the page being written
            // than this, so that a browser slower than the engine leaves
            // no more than this much of the page waiting in memory. A
            // writer that never takes the mirror is waited for no longer
            // than a while.
            std::unique_lock lock(textLock_);
            changed_.wait_for(lock, std::chrono::milliseconds(kMirrorWaitMilliseconds),
                              [this] { return mirror_.size() < kMostMirrored || noMore_; });
        }
        std::u16string block;
        bool readAll;
        {
            // Reading waits for the network: not under the lock that the
            // other side's reader takes the mirror with.
            std::lock_guard reading(readLock_);
            if (disconnected_)
                return E_ABORT;
            ConnectionStop::Scope connection(stop_);
            block = nextBlock();
            readAll = ended_;
        }
        {
            std::lock_guard lock(textLock_);
            if (keepMirror_)
                mirror_ += block;
            readAll_ = readAll;
        }
        changed_.notify_all();
        *text = newText(block);
        if (!*text)
            return E_OUTOFMEMORY;
        return S_OK;
    } catch (...) {
        return CallbackFailure();
    }
}

HRESULT ProxyTranslationSource::GetMoreSrcText(BSTR* text) {
    if (!text)
        return kNullPointer;
    std::unique_lock lock(textLock_);
    // The source side also ends once the engine has read the whole page.
    changed_.wait(lock, [this] { return !mirror_.empty() || noMore_ || readAll_; });
    if (mirror_.empty()) {
        *text = nullptr;
        return S_OK;
    }
    *text = newText(mirror_);
    mirror_.clear();
    lock.unlock();
    changed_.notify_all();
    return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT ProxyTranslationSource::NoMore() {
    {
        std::lock_guard lock(textLock_);
        noMore_ = true;
    }
    changed_.notify_all();
    return S_OK;
}

void ProxyTranslationSource::Disconnect() {
    std::lock_guard reading(readLock_);
    disconnected_ = true;
}

HRESULT ProxyTranslationSource::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IidOf<IProxyTranslationSource> ? S_OK : S_FALSE;
}
