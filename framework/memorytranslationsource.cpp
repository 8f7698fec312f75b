/*
 * Hands out the held text as a BSTR under a lock, turning exceptions into HRESULTs because none
 * may cross a COM call.
 */
#include "framework/memorytranslationsource.h"

#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

#include <new>

HRESULT MemoryTranslationSource::ReadCharacters(BSTR* text) {
    if (!text)
        return STG_E_INVALIDPOINTER;
    *text = nullptr;
    try {
        std::lock_guard guard(lock_);
        std::u16string_view held(text_);
        ComBstr piece(held.substr(0, held.find(u'\0')));
        // Cleared after the BSTR is built, so a throw there keeps the text for another read.
        text_.clear();
        *text = piece.detach();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const HResultException& e) {
        return e.hr();
    } catch (...) {
        return E_FAIL;
    }
}
