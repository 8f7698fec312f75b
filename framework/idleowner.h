#pragma once
// The owner of the program's idle tasks: objects whose DoIdleWork runs on
// the user-interface thread whenever the program is idle, again after every
// WM_KICKIDLE, and at least once per period of the idle timer. Tasks may be
// added and removed from any thread; a task must be removed before it is
// destroyed.

class IdleOwner {
public:
    class Idler {
    public:
        virtual ~Idler() = default;
        // True: the task wants more idle time.
        virtual bool DoIdleWork() = 0;
    };

    virtual ~IdleOwner() = default;
    // Calls every task in order, even after one asked for more; true when any did.
    virtual bool RunIdleTasks() = 0;
    virtual void AddIdleTask(Idler* task) = 0;
    // The first occurrence; the others keep their order.
    virtual void RemoveIdleTask(Idler* task) = 0;
    virtual void RemoveAllIdleTasks() = 0;
};
