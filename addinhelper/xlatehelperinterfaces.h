/*
 * Declares pure virtual interfaces, each followed by a table that gives its methods a dispatch id
 * and a parameter count. A method can thus be reached through the vtable, where its place follows
 * from the order of declaration along the chain of base classes, or by number through IDispatch.
 * Both are a contract with clients that are already built: moving, inserting or renumbering a
 * method breaks them, so an addition belongs in a further derived interface. Ids rise along the
 * chain and do not repeat in it, though they leave gaps. IXlateHelperInfo stands outside the chain
 * and is called in the other direction, from the helper to its client.
 */
#pragma once
// The automation interfaces of the translation helper's main class: six
// generations, each derived from the one before, answered by one object;
// and the callback interface a client may serve to receive a background
// translation on one interface.

#include "platform/com/interfacetable.h"
#include "platform/com/variant.h"

// Clients and the registry know the class and its type library by these values, so they must stay
// as they are.
inline constexpr CLSID CLSID_XlateHelper = MakeGuid("{12B38BF0-860E-4C96-821F-9B42994254DE}");
inline constexpr GUID LIBID_MOXHELPERLib = MakeGuid("{8E8BCD2B-6222-4D9C-99D7-5399461BE7F6}");
// By COM convention the ProgID without a number serves clients that accept whichever version is
// registered, and the numbered one names a single version.
inline constexpr char16_t kXlateHelperProgId[] = u"QnAssist.XlateHelper";
// The source of the helper's error objects.
inline constexpr char16_t kXlateHelperVersionedProgId[] = u"QnAssist.XlateHelper.1";

class IXlateHelper : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IXlateHelper, IDispatch, "{CFF7B373-B5F9-449B-81DA-2C8978CB4367}");

    virtual HRESULT SetEnginePair(BSTR pair) = 0;
    // Waits for the engine while pumping messages, so other calls can reach the helper before this
    // one returns. On success the caller owns the string and frees it with SysFreeString.
    virtual HRESULT SyncTranslate(BSTR source, BSTR* translation) = 0;
    virtual HRESULT EditCommonPreferences() = 0;
    virtual HRESULT IsEngineAvailable(BSTR pair, LONG* available) = 0;
    virtual HRESULT GetEngineName(BSTR pair, BSTR* name) = 0;
    // Unlike SyncTranslate, makes a single engine call with no limit on the wait of its own.
    virtual HRESULT SyncTranslateForWord(BSTR source, BSTR* translation) = 0;
};

// Each entry holds the dispatch id, the method and its number of parameters, which must agree with
// the declaration above: SyncTranslate takes source and translation, hence 2, and
// EditCommonPreferences takes nothing, hence 0.
COM_INTERFACE_TABLE(IXlateHelper, COM_METHOD(1, SetEnginePair, 1), COM_METHOD(2, SyncTranslate, 2),
                    COM_METHOD(3, EditCommonPreferences, 0), COM_METHOD(4, IsEngineAvailable, 2),
                    COM_METHOD(5, GetEngineName, 2), COM_METHOD(6, SyncTranslateForWord, 2));

class IXlateHelper2 : public IXlateHelper {
public:
    DECLARE_INTERFACE_ID(IXlateHelper2, IXlateHelper, "{CFF7B374-B5F9-449B-81DA-2C8978CB4367}");

    virtual HRESULT GetNeedCodePage(BSTR pair, LONG* source, LONG* target) = 0;
    virtual HRESULT GetDefaultFontName(BSTR pair, BSTR* source, BSTR* target) = 0;
    virtual HRESULT LookupString(BSTR text, LONG parentWindow, LONG* supported) = 0;
};

// The ids go on at 0xb although the first table ends at 6. An id is a fixed number and not a
// position, so the gap must not be closed: late-bound clients may have stored the ids.
COM_INTERFACE_TABLE(IXlateHelper2, COM_METHOD(0xb, GetNeedCodePage, 3),
                    COM_METHOD(0xc, GetDefaultFontName, 3), COM_METHOD(0xd, LookupString, 3));

class IXlateHelper3 : public IXlateHelper2 {
public:
    DECLARE_INTERFACE_ID(IXlateHelper3, IXlateHelper2, "{CFF7B375-B5F9-449B-81DA-2C8978CB4367}");

    // Returns once the engine has accepted or refused the job; the text then travels through the
    // callback interfaces that `filter` serves. A translation still running is stopped first.
    virtual HRESULT StartTranslate(IDispatch* filter) = 0;
    // Succeeds when nothing is running, so a client may call it without knowing the state.
    virtual HRESULT StopTranslate() = 0;
    virtual HRESULT GetCurrentEngine(IDispatch** engine) = 0;
    virtual HRESULT LookupStringEx(BSTR text, LONG parentWindow, BSTR title, LONG* supported) = 0;
    virtual HRESULT GetAppFontInfo(BSTR pair, BSTR* sourceFont, BSTR* targetFont, INT* sourceSize,
                                   INT* targetSize) = 0;
};

COM_INTERFACE_TABLE(IXlateHelper3, COM_METHOD(0x15, StartTranslate, 1),
                    COM_METHOD(0x16, StopTranslate, 0), COM_METHOD(0x17, GetCurrentEngine, 1),
                    COM_METHOD(0x18, LookupStringEx, 4), COM_METHOD(0x19, GetAppFontInfo, 5));

class IXlateHelper4 : public IXlateHelper3 {
public:
    DECLARE_INTERFACE_ID(IXlateHelper4, IXlateHelper3, "{CFF7B376-B5F9-449B-81DA-2C8978CB4367}");

    virtual HRESULT SetCurrentEngine(IDispatch* engine) = 0;
    virtual HRESULT GetCurrentEnginePair(BSTR* pair) = 0;
    virtual HRESULT IsLookupAvailable(LONG* available) = 0;
    virtual HRESULT GetLookupMode(VARIANT* modes) = 0;
    virtual HRESULT LookupXML(BSTR in, BSTR matchText, BSTR mode, BSTR lookupPos, BSTR* result) = 0;
    // The eight inputs, sourceSentence to dictWordLen, come back in the same order in
    // ReplaceAltWord, which puts targetSentence after the first of them. The last two parameters
    // are the results.
    virtual HRESULT GetAltWords(BSTR sourceSentence, BSTR targetWord, LONG srcWordStart,
                                LONG srcWordLen, LONG srcPos, LONG trgPos, LONG dictId,
                                LONG dictWordLen, VARIANT* altIndexes, VARIANT* altWords) = 0;
    // The ten word arrays in the order of IFancyTranslationSink::WriteSentence.
    virtual HRESULT ReplaceAltWord(LONG altIndex, BSTR sourceSentence, BSTR targetSentence,
                                   BSTR targetWord, LONG srcWordStart, LONG srcWordLen, LONG srcPos,
                                   LONG trgPos, LONG dictId, LONG dictWordLen, LONG learnThis,
                                   VARIANT* dictIds, VARIANT* dictWordLens, VARIANT* srcStarts,
                                   VARIANT* srcLengths, VARIANT* srcPoses, VARIANT* srcEntries,
                                   VARIANT* trgStarts, VARIANT* trgLengths, VARIANT* trgPoses,
                                   VARIANT* trgEntries, BSTR* outputText) = 0;
    virtual HRESULT GetIEEnginePair(IDispatch* infoStore, LONG cookie, BSTR* pair) = 0;
    virtual HRESULT GetUserDictionaries(VARIANT* dictionaries) = 0;
    virtual HRESULT UDEdit(BSTR editText, BSTR dictionary, LONG parentWindow, BSTR title,
                           LONG* supported) = 0;
    virtual HRESULT EditCommonPreferences2(LONG parentWindow) = 0;
    virtual HRESULT EditProductPreferences() = 0;
};

// The in-out positions of ReplaceAltWord count from zero: altIndex is 0, learnThis 10, the ten
// arrays from dictIds to trgEntries are 11 to 20, and outputText is 21, which makes 22 parameters.
// A parameter added before the arrays would shift every one of these positions.
COM_INTERFACE_TABLE(IXlateHelper4, COM_METHOD(0x1f, SetCurrentEngine, 1),
                    COM_METHOD(0x20, GetCurrentEnginePair, 1),
                    COM_METHOD(0x21, IsLookupAvailable, 1), COM_METHOD(0x22, GetLookupMode, 1),
                    COM_METHOD(0x23, LookupXML, 5), COM_METHOD(0x24, GetAltWords, 10),
                    COM_METHOD_INOUT(0x25, ReplaceAltWord, 22,
                                     InOutParameters(11, 12, 13, 14, 15, 16, 17, 18, 19, 20)),
                    COM_METHOD(0x26, GetIEEnginePair, 3), COM_METHOD(0x2a, GetUserDictionaries, 1),
                    COM_METHOD(0x2b, UDEdit, 5), COM_METHOD(0x2c, EditCommonPreferences2, 1),
                    COM_METHOD(0x2d, EditProductPreferences, 0));

class IXlateHelper5 : public IXlateHelper4 {
public:
    // Interface ids cannot be worked out from the generation number: the value ending in 377 in
    // its first group belongs to IXlateHelperInfo, so this generation has 379 and the next 37A.
    DECLARE_INTERFACE_ID(IXlateHelper5, IXlateHelper4, "{CFF7B379-B5F9-449B-81DA-2C8978CB4367}");

    virtual HRESULT LaunchDravoApplet(BSTR progId, LONG command, BSTR text, BSTR pair) = 0;
};

COM_INTERFACE_TABLE(IXlateHelper5, COM_METHOD(0x2e, LaunchDravoApplet, 4));

class IXlateHelper6 : public IXlateHelper5 {
public:
    DECLARE_INTERFACE_ID(IXlateHelper6, IXlateHelper5, "{CFF7B37A-B5F9-449B-81DA-2C8978CB4367}");

    virtual HRESULT IsLookupAvailableInProduct(LONG* available) = 0;
};

COM_INTERFACE_TABLE(IXlateHelper6, COM_METHOD(0x2f, IsLookupAvailableInProduct, 1));

// Served by a client of StartTranslate that takes every callback of the
// engine on one interface; each method means what the engine callback of
// the same name means.
class IXlateHelperInfo : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IXlateHelperInfo, IDispatch, "{CFF7B377-B5F9-449B-81DA-2C8978CB4367}");

    // XlateHelperJob stores -1 in `seconds` before it asks, so a client that leaves the value
    // alone passes -1 to the engine.
    virtual HRESULT NotificationFrequency(FLOAT* seconds) = 0;
    virtual HRESULT NoteBytesProcessed(INT characters) = 0;
    virtual HRESULT Done(LONG terminatedNormally) = 0;
    // The client allocates the string and, by the COM rule for [out] values, the receiver frees
    // it.
    virtual HRESULT ReadCharacters(BSTR* data) = 0;
    virtual HRESULT WriteCharacters(BSTR data) = 0;
    // The arrays come by value as [in] parameters and stay the caller's property: a client copies
    // what it wants to keep after returning. ReplaceAltWord takes the same ten by pointer.
    virtual HRESULT WriteSentence(VARIANT dictIds, VARIANT dictWordLens, VARIANT srcStarts,
                                  VARIANT srcLengths, VARIANT srcPoses, VARIANT srcEntries,
                                  VARIANT trgStarts, VARIANT trgLengths, VARIANT trgPoses,
                                  VARIANT trgEntries, INT inputTextConsumed, BSTR outputText) = 0;
};

// The ids start at 1 again, which clashes with nothing because this interface shares no chain with
// IXlateHelper. WriteSentence counts 12: ten arrays, inputTextConsumed and outputText.
COM_INTERFACE_TABLE(IXlateHelperInfo, COM_METHOD(1, NotificationFrequency, 1),
                    COM_METHOD(2, NoteBytesProcessed, 1), COM_METHOD(3, Done, 1),
                    COM_METHOD(4, ReadCharacters, 1), COM_METHOD(5, WriteCharacters, 1),
                    COM_METHOD(6, WriteSentence, 12));
