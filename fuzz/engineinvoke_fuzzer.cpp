// Fuzzes incoming calls into the stand-in engine's objects as another
// apartment or process makes them: Invoke through each interface's table
// with any dispatch id, flags and arguments (numbers, texts, references,
// the engine's own objects and a caller's callbacks). Every call returns.

#include "fuzz/engineobjects.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzzinput.h"
#include "platform/com/combstr.h"
#include "platform/com/dispatchinvoke.h"
#include "platform/engine/standin/recordingcallbacks.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Mostly the characters the engine treats apart; sometimes any code unit.
constexpr std::u16string_view alphabet = u" .<>&'\"aehkmnorstABCDE01234@/:本のはを人々😀\r\n";

class Input : public FuzzInput {
public:
    using FuzzInput::FuzzInput;
    std::u16string text() { return FuzzInput::text(alphabet); }
};

// The objects a call may be given, the caller's callbacks among them.
struct Pool {
    std::vector<ComPtr<IUnknown>> objects;
    ComPtr<RecordingCallbacks> callbacks;
};

void fillArgument(Input& in, Pool& pool, VARIANT& v, std::vector<ComVariant>& referenced) {
    switch (in.byte() % 8) {
    case 0:
        v.vt = VT_I4;
        v.lVal = in.number();
        break;
    case 1:
        v.vt = VT_I4;
        v.lVal = in.byte() % 8;
        break;
    case 2:
    case 3:
        v.vt = VT_BSTR;
        v.bstrVal = ComBstr(in.text()).detach();
        break;
    case 4: {
        v.vt = VT_DISPATCH;
        size_t which = in.byte() % (pool.objects.size() + 2);
        IDispatch* object = nullptr;
        if (which < pool.objects.size())
            pool.objects[which]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object));
        else if (which == pool.objects.size())
            object = static_cast<ITranslationSource*>(pool.callbacks.get()), object->AddRef();
        v.pdispVal = object;
        break;
    }
    case 5: {
        // A reference the callee may write through.
        referenced.emplace_back();
        VARIANT& target = *referenced.back().put();
        target.vt = VT_EMPTY;
        v.vt = VT_BYREF | VT_VARIANT;
        v.pvarVal = &target;
        break;
    }
    case 6:
        v.vt = VT_BOOL;
        v.boolVal = in.byte() & 1 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    default:
        v.vt = VT_EMPTY;
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    Pool pool;
    pool.callbacks = MakeComObject<RecordingCallbacks>(in.text(), 1 + in.byte() % 16);
    pool.objects = MakeEngineObjects();
    std::vector<EngineTarget> targets = EngineTargetsOf(pool.objects);
    FuzzCheck(!targets.empty(), "the objects answer their interfaces");
    for (int calls = 0; calls < 8 && !in.empty(); ++calls) {
        const EngineTarget& target = targets[in.byte() % targets.size()];
        DISPID dispId = DISPID(int8_t(in.byte()));
        WORD flags = WORD(1u << (in.byte() % 4));
        UINT count = in.byte() % 7;
        std::vector<ComVariant> arguments(count);
        std::vector<ComVariant> referenced;
        referenced.reserve(count);
        for (auto& argument : arguments)
            fillArgument(in, pool, *argument.put(), referenced);
        std::vector<VARIANT> raw;
        for (auto& argument : arguments)
            raw.push_back(static_cast<VARIANT&>(argument));
        DISPPARAMS params{raw.data(), nullptr, count, 0};
        ComVariant result;
        EXCEPINFO excepInfo{};
        UINT argError = 0;
        DispatchInvoke(*target.descriptor, target.pointer, dispId, flags, &params, result.put(),
                       &excepInfo, &argError);
        SysFreeString(excepInfo.bstrSource);
        SysFreeString(excepInfo.bstrDescription);
        SysFreeString(excepInfo.bstrHelpFile);
    }
    return 0;
}
