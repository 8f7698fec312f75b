// Linked into every program of a ThreadSanitizer build. Qt starts a program
// with clone(CLONE_VM | CLONE_VFORK); clang 14's ThreadSanitizer then resets
// its state for the child in memory the child shares with the parent, and the
// parent fails the runtime's own check when the call returns. A child with
// memory of its own is what ThreadSanitizer's fork handling expects; the parent
// still waits for its exec as CLONE_VFORK asks.
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int __interceptor_clone(int (*fn)(void*), void* stack, int flags, void* arg,
                                   int* parentTid, void* tls, pid_t* childTid);

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) {
    va_list rest;
    va_start(rest, arg);
    int* parentTid = va_arg(rest, int*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK))
        flags &= ~CLONE_VM;
    return __interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
}
