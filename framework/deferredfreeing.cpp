#include "framework/deferredfreeing.h"

#include "framework/appbase.h"

#include <malloc.h>

namespace {

// glibc keeps small freed blocks apart until a later free makes a large
// free block, then merges all of them at once: after millions of frees that
// is tens of milliseconds in whatever event frees next. Merging what each
// slice freed right away keeps that work in the slice. Setting the
// small-block limit to its default does just this merge.
void ConsolidateFreedBlocks() {
#ifdef __GLIBC__
    constexpr int kDefaultFastLimit = 64 * sizeof(size_t) / 4;
    mallopt(M_MXFAST, kDefaultFastLimit);
#endif
}

} // namespace

DeferredFreeing& DeferredFreeing::Instance() {
    static DeferredFreeing instance;
    return instance;
}

void DeferredFreeing::Add(std::unique_ptr<Part> part) {
    DeferredFreeing& freeing = Instance();
    AppBase* app = AppBase::Instance();
    if (app == nullptr) {
        part->FreeAll();
        return;
    }
    freeing.fParts.push_back(std::move(part));
    // Once per application: an idle task never leaves the list while the
    // tasks run, so this one stays, idle when there is nothing to free.
    if (freeing.fIdleOwner != app) {
        app->AddIdleTask(&freeing);
        freeing.fIdleOwner = app;
    }
    AppBase::PostKickIdle();
}

bool DeferredFreeing::Pending() {
    return !Instance().fParts.empty();
}

void DeferredFreeing::FinishAll() {
    DeferredFreeing& freeing = Instance();
    while (!freeing.fParts.empty()) {
        freeing.fParts.front()->FreeAll();
        freeing.fParts.pop_front();
    }
}

void DeferredFreeing::AppEnds(const AppBase* app) {
    FinishAll();
    if (Instance().fIdleOwner == app)
        Instance().fIdleOwner = nullptr;
}

bool DeferredFreeing::DoIdleWork() {
    const Clock::time_point until = Clock::now() + kSlice;
    if (fParts.empty())
        return false;
    while (!fParts.empty() && fParts.front()->FreeSome(until)) {
        fParts.pop_front();
        if (Clock::now() >= until)
            break;
    }
    ConsolidateFreedBlocks();
    return !fParts.empty();
}
