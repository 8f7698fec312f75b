/*
 * Rethrows the exception being handled to sort it by type; with none being handled, `throw;`
 * terminates the program.
 */
#include "webproxy/markup/callbackfailure.h"

#include "platform/com/hresultexception.h"

HRESULT CallbackFailure() {
    try {
        throw;
    } catch (const HResultException& e) {
        return e.hr();
    } catch (long code) {
        return HRESULT(code);
    } catch (...) {
        return HRESULT(0x8003001E);
    }
}
