/*
 * Takes two capability bits out of the calling thread's effective set for the life of a scope and
 * puts them back at its end. The sets are read first and written back whole, so the other bits
 * stay as they are.
 */
#include "platform/testing/filepermissionsenforced.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// The raw call sets the calling thread's capabilities only.
bool SetEffective(bool overriding) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    // Only permitted bits can be made effective: asking for another would make capset fail.
    if (overriding)
        data[0].effective |= kOverrides & data[0].permitted;
    else
        data[0].effective &= ~kOverrides;
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

FilePermissionsEnforced::FilePermissionsEnforced(bool on) {
    dropped_ = on && geteuid() == 0 && SetEffective(false);
}

// Must run on the thread that constructed the object, since capabilities are changed for the
// calling thread only.
FilePermissionsEnforced::~FilePermissionsEnforced() {
    if (dropped_)
        SetEffective(true);
}
