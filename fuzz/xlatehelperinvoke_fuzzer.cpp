// Fuzzes the translation helper's automation objects as scripts and add-ins
// call them: Invoke by dispatch id with any flags and arguments (numbers,
// offsets, null, empty and huge texts, arrays of any element type, by
// reference too, objects), on the stand-in engine. Every call returns.
// The add-in auxiliary's methods that show message boxes or write the
// registry are left out.

#include "addinhelper/helpercom.h"
#include "addinhelper/vbahelper.h"
#include "addinhelper/xlatehelper.h"
#include "fuzz/engineobjects.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzzinput.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/safearray.h"
#include "platform/engine/standin/recordingcallbacks.h"

#include <array>
#include <string>
#include <vector>

namespace {

constexpr std::u16string_view alphabet = u" .<>&'\"abcdeklnoprstIT本の😀\r\n";

// Now and then a text of a megabyte.
class Input : public FuzzInput {
public:
    using FuzzInput::FuzzInput;
    // Hides the base's text(), which takes an alphabet. A first byte of 0xFF gives 1,048,576
    // letters without using more input; any other passes its remainder by 24 on, so 25 gives 1.
    std::u16string text() {
        const uint8_t kind = byte();
        return kind == 0xFF ? std::u16string(size_t(1) << 20, u'a') : textOf(kind % 24, alphabet);
    }
};

// Makes a one-dimensional array of 0 to 5 elements whose lower bound is 0, 1 or 2, so that callees
// meet arrays that do not start at 0. If no array can be made, the variant comes back as it was
// constructed.
ComVariant arrayArgument(Input& in) {
    static constexpr std::array<VARTYPE, 6> types{VT_UI4, VT_I4, VT_I2, VT_VARIANT, VT_BSTR, VT_R8};
    const VARTYPE type = types[in.byte() % types.size()];
    const ULONG count = in.byte() % 6;
    ComVariant v;
    SAFEARRAY* array = SafeArrayCreateVector(type, LONG(in.byte() % 3), count);
    if (!array)
        return v;
    for (ULONG i = 0; i < count; ++i) {
        // SafeArrayPutElement counts from the lower bound, not from 0: with a bound of 2 and three
        // elements the indices are 2, 3 and 4.
        LONG index = array->rgsabound[0].lLbound + LONG(i);
        // Half of the numbers are small, 0 to 7, so that they often work as offsets or counts.
        // Number and text are both drawn whatever the type is.
        LONG number = in.byte() % 2 ? in.number() : in.byte() % 8;
        SHORT small = SHORT(number);
        double real = number;
        ComVariant element(number);
        ComBstr text(in.text());
        // SafeArrayPutElement wants a pointer to the value, except for a BSTR, which is passed
        // itself. It stores a copy, so the locals still free their own.
        void* value = type == VT_VARIANT ? static_cast<void*>(&element)
                      : type == VT_BSTR  ? static_cast<void*>(text.get())
                      : type == VT_I2    ? static_cast<void*>(&small)
                      : type == VT_R8    ? static_cast<void*>(&real)
                                         : static_cast<void*>(&number);
        SafeArrayPutElement(array, &index, value);
    }
    // The variant owns the array from here on, so nothing in this function destroys it.
    v.vt = VT_ARRAY | type;
    v.parray = array;
    return v;
}

// Writes over `v` without clearing it, so `v` must come in empty. One byte picks among nine cases;
// texts have two of them and so come up twice as often as the others.
void fillArgument(Input& in, const std::vector<ComPtr<IUnknown>>& objects, VARIANT& v,
                  std::vector<ComVariant>& referenced) {
    switch (in.byte() % 9) {
    case 0:
        v.vt = VT_I4;
        v.lVal = in.number();
        break;
    case 1:
        v.vt = VT_I4;
        v.lVal = in.byte() % 16;
        break;
    case 2:
    case 3:
        v.vt = VT_BSTR;
        // One remainder in eight gives a null BSTR, which callers may pass for an empty text.
        // detach() hands the string to the variant; otherwise the temporary would free it.
        v.bstrVal = in.byte() % 8 ? ComBstr(in.text()).detach() : nullptr;
        break;
    case 4: {
        v.vt = VT_DISPATCH;
        // The one extra value, `objects.size()`, stands for a null object. The reference that
        // QueryInterface adds passes to the variant.
        const size_t which = in.byte() % (objects.size() + 1);
        IDispatch* object = nullptr;
        if (which < objects.size())
            objects[which]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object));
        v.pdispVal = object;
        break;
    }
    case 5:
        arrayArgument(in).detach(&v);
        break;
    case 6: {
        // A reference the callee may read and write, holding anything.
        referenced.emplace_back();
        // `v` will hold this element's address, so `referenced` must not reallocate while
        // arguments are filled and must outlive the call. The caller reserves one place per
        // argument, and each argument adds at most one.
        VARIANT& target = *referenced.back().put();
        if (in.byte() % 2)
            arrayArgument(in).detach(&target);
        v.vt = VT_BYREF | VT_VARIANT;
        v.pvarVal = &target;
        break;
    }
    case 7:
        v.vt = VT_I2;
        v.iVal = SHORT(in.number());
        break;
    default:
        v.vt = VT_EMPTY;
        break;
    }
}

// The dispatch ids callers use, and sometimes any other.
DISPID dispIdFor(Input& in, const std::vector<DISPID>& known) {
    // 240 of the 256 byte values pick a known id, so `known` must not be empty. The rest take the
    // next byte as signed, from -128 to 127, which reaches the negative ids: 0xFC gives -4.
    const uint8_t pick = in.byte();
    return pick < 0xF0 ? known[pick % known.size()] : DISPID(int8_t(in.byte()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    ComPtr<XlateHelper> helper = MakeComObject<XlateHelper>();
    ComPtr<VBAHelper> cancel = MakeComObject<VBAHelper>();
    ComPtr<HelperCom> aid = MakeComObject<HelperCom>();
    std::vector<ComPtr<IUnknown>> objects = MakeEngineObjects();
    // The temporary pointer keeps the new object alive until the end of the statement, when the
    // pushed pointer already holds its own reference.
    objects.push_back(ComPtr<IUnknown>(static_cast<ITranslationSource*>(
        MakeComObject<RecordingCallbacks>(u"The cat runs. I like the book.").get())));
    // The helper is among the objects too, so a call may be given the helper itself as an
    // argument.
    objects.push_back(ComPtr<IUnknown>(helper->unknown()));
    ComPtr<IUnknown> engine = engineobjects::engineFor(u"EnglishJapanese Standard");
    FuzzCheck(bool(engine), "the stand-in makes an engine");
    // When the remainder is 0 no engine is set here, so calls also meet a helper that was given
    // none.
    if (in.byte() % 4)
        helper->SetCurrentEngine(engine.query<IDispatch>().get());

    // `object` holds no reference; the three pointers above keep the targets alive through the
    // loop.
    struct Target {
        IDispatch* object;
        std::vector<DISPID> dispIds;
    };
    const std::array<Target, 3> targets{{
        {static_cast<IXlateHelper6*>(helper.get()),
         {1,    2,    3,    4,    5,    6,    0xb,  0xc,  0xd,  0x15, 0x16, 0x17, 0x18, 0x19,
          0x1f, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2a, 0x2b, 0x2c, 0x2d, 0x2e, 0x2f}},
        {static_cast<IVBAHelper2*>(cancel.get()), {1, 2, 3, 0xb, 0xc}},
        {static_cast<IHelperCom3*>(aid.get()), {0x29, 0x2a, 0x2b, 0x35, 0x3e, 0x3f}},
    }};
    // Input is checked only between calls, so a call that has begun is carried through even if the
    // bytes run out.
    for (int calls = 0; calls < 8 && !in.empty(); ++calls) {
        const Target& target = targets[in.byte() % targets.size()];
        const DISPID dispId = dispIdFor(in, target.dispIds);
        // The add-in auxiliary is only asked what it answers without a box.
        if (target.object == targets[2].object &&
            std::find(target.dispIds.begin(), target.dispIds.end(), dispId) == target.dispIds.end())
            continue;
        // Gives 1, 2 or 4: a method call, a property get or a property put.
        const WORD flags = WORD(1u << (in.byte() % 3));
        const UINT count = in.byte() % 24;
        std::vector<ComVariant> arguments(count);
        std::vector<ComVariant> referenced;
        // Keeps the addresses that fillArgument stores in the arguments valid, as the vector never
        // has to grow.
        referenced.reserve(count);
        for (auto& argument : arguments)
            fillArgument(in, objects, *argument.put(), referenced);
        // All arguments are positional, and by the rules of Invoke the first in the array is the
        // last parameter.
        DISPPARAMS params{arguments.data(), nullptr, count, 0};
        ComVariant result;
        EXCEPINFO excepInfo{};
        UINT argError = 0;
        // The result code is ignored, since a refusal is as good an answer as success.
        target.object->Invoke(dispId, GUID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.put(),
                              &excepInfo, &argError);
        // The caller owns these strings. The structure starts zeroed and SysFreeString accepts
        // null, so this also holds when no exception was reported.
        SysFreeString(excepInfo.bstrSource);
        SysFreeString(excepInfo.bstrDescription);
        SysFreeString(excepInfo.bstrHelpFile);
    }
    // Called while the helper, the engine and the objects are still held; their pointers let go
    // only on return.
    helper->StopTranslate();
    return 0;
}
