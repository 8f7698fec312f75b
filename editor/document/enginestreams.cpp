/*
 * Writes and reads the engine part of a workspace: strings first, then the options object's raw
 * bytes up to the end of the stream. The options carry no length of their own here, so they have
 * to be written last and read from the position right after the strings. Names pass between 8-bit
 * text and UTF-16 on the way.
 */
#include "editor/document/enginestreams.h"

#include "editor/document/checkedstream.h"
#include "engine/enginelookup.h"
#include "framework/objectprefvalue.h"
#include "framework/textconversions.h"
#include "platform/com/hresultexception.h"

#include <limits>
#include <vector>

void WriteOptionsToStream(Stream& stream, IDispatch* options) {
    UsePersistedObject(options, [&stream](const BYTE* data, size_t size) {
        // The write takes a ULONG count; a larger size would be cut by the cast, so it fails as a
        // full medium instead.
        if (size > std::numeric_limits<ULONG>::max())
            throw HResultException(STG_E_MEDIUMFULL);
        WriteStreamChecked(stream, data, ULONG(size));
    });
}

bool LoadOptionsFromStream(Stream& stream, IDispatch* options) {
    const uint64_t left = StreamBytesLeft(stream);
    // An exhausted stream is no error: it means the options were not kept.
    if (left == 0)
        return false;
    std::vector<BYTE> bytes(left);
    ReadStreamChecked(stream, bytes.data(), ULONG(left));
    LoadObjectFromBytes(options, bytes.data(), bytes.size());
    return true;
}

void WriteEngineInfoStream(Stream& stream, const std::string& pair, IDispatch* options) {
    WriteWideStringToStream(stream, MultiByteToWide(pair));
    // A null description is stored as an empty signature.
    const TranslationEngineInfoPtr description = ResolveEngineForPair(pair);
    WriteWideStringToStream(stream, MultiByteToWide(description.IsNull()
                                                        ? std::string()
                                                        : description.GetPreferencesSignature()));
    if (options)
        WriteOptionsToStream(stream, options);
}

TranslationEngineObjectSuite ReadEngineInfoStream(Stream& stream, bool& keepInFile) {
    const std::u16string pair = ReadWideStringFromStream(stream);
    const std::u16string signature = ReadWideStringFromStream(stream);
    TranslationEngineObjectSuite suite(ResolveEngineForPair(WideToMultiByte(pair)));
    // Started here: the engine object itself is not kept.
    suite.GetEngine();
    // The options bytes belong to the engine that saved them, so a different signature leaves them
    // unread in the stream.
    if (MultiByteToWide(suite.GetEngineInfo().GetPreferencesSignature()) == signature)
        keepInFile = LoadOptionsFromStream(stream, suite.GetPreferences().get());
    return suite;
}

void WriteEngineInfoStreamOld(Stream& stream, TranslationEngineObjectSuite suite) {
    WriteWideStringToStream(stream, MultiByteToWide(suite.GetEngineInfo().GetIDA()));
    WriteOptionsToStream(stream, suite.GetPreferences().get());
}
