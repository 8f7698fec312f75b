#include "platform/engine/standin/errorinfoobject.h"

#include "platform/com/combstr.h"
#include "platform/engine/standin/outparameters.h"

HRESULT ErrorInfoObject::GetValueText(BSTR* value) {
    return PutText(value_, value);
}

HRESULT ErrorInfoObject::GetFieldID(LONG* field) {
    return PutValue(field_, field);
}

HRESULT ErrorInfoObject::GetInflectionText(BSTR* inflection) {
    return PutText(inflection_, inflection);
}
