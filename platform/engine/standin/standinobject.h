#pragma once
// The base of the stand-in's objects: IDispatch by the table of the first
// interface, and the count of objects alive that tells whether the server
// library is in use.

#include "platform/com/agileobject.h"
#include "platform/com/dispatchobject.h"
#include "platform/com/dispatchof.h"

#include <atomic>

// The stand-in's objects alive now.
inline std::atomic<long>& StandInObjectsAlive() {
    static std::atomic<long> alive{0};
    return alive;
}

class CountedStandInObject {
protected:
    CountedStandInObject() { ++StandInObjectsAlive(); }
    ~CountedStandInObject() { --StandInObjectsAlive(); }
};

// The stand-in's objects may be called from any thread at once, so other
// apartments of the process call them directly.
template <class Primary, class... Others>
class StandInObject : public DispatchObjectOf<Primary, Others...>, private CountedStandInObject {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (riid == IidOf<IAgileObject> && object) {
            *object = this->unknown();
            this->AddRef();
            return S_OK;
        }
        return DispatchObjectOf<Primary, Others...>::QueryInterface(riid, object);
    }
};
