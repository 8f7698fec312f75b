/*
 * Answers the engine's calls during one translation: text leaves through SyncSource, comes back
 * through SyncSink, and SyncProgress reports the end. The text calls and the byte reports note
 * activity in the shared WaitBound, while Done sets the event instead.
 */
#include "addinhelper/synccallbacks.h"

#include "platform/com/combstr.h"

#include <new>

namespace {

// What the callbacks answer for a failure that carries no code of its own.
constexpr HRESULT kCallbackFailure = MakeHResult(0x8003001E);

} // namespace

SyncSource::SyncSource(std::u16string text, std::shared_ptr<WaitBound> bound)
    : text_(std::move(text)), bound_(std::move(bound)) {}

HRESULT SyncSource::ReadCharacters(BSTR* data) {
    if (!data)
        return STG_E_INVALIDPOINTER;
    bound_->NoteActivity();
    *data = ComBstr(text_).detach();
    if (!*data)
        return kCallbackFailure;
    // Cleared only after a successful hand-over, so the text is still there if the allocation
    // failed.
    text_.clear();
    return S_OK;
}

SyncSink::SyncSink(std::shared_ptr<WaitBound> bound) : bound_(std::move(bound)) {}

HRESULT SyncSink::WriteCharacters(BSTR data) {
    bound_->NoteActivity();
    try {
        // Goes by the BSTR's stored length, so embedded nulls are kept.
        text_.append(data ? data : u"", SysStringLen(data));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return kCallbackFailure;
    }
    return S_OK;
}

SyncProgress::SyncProgress(HANDLE event, std::shared_ptr<WaitBound> bound)
    : event_(event), bound_(std::move(bound)) {}

HRESULT SyncProgress::NotificationFrequency(FLOAT* seconds) {
    if (!seconds)
        return E_POINTER;
    *seconds = -1.0f;
    return S_OK;
}

HRESULT SyncProgress::NoteBytesProcessed(INT) {
    bound_->NoteActivity();
    return S_OK;
}

HRESULT SyncProgress::Done(LONG terminatedNormally) {
    // After Detach the call is refused and endedNormally_ keeps its value.
    if (!event_)
        return E_INVALIDARG;
    // Set before the event, since the woken caller may read it at once.
    endedNormally_ = terminatedNormally != 0;
    SetEvent(event_);
    return S_OK;
}
