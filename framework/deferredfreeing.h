#pragma once
// Memory the user can no longer reach, freed in the window's idle time a few
// milliseconds at a time instead of in the event that let go of it: closing
// a long document leaves millions of small blocks. User-interface thread
// only. Without a running application what is added is freed at once.

#include "framework/idleowner.h"

#include <chrono>
#include <deque>
#include <memory>

class AppBase;

class DeferredFreeing final : public IdleOwner::Idler {
public:
    using Clock = std::chrono::steady_clock;

    // Something to free in steps.
    class Part {
    public:
        virtual ~Part() = default;
        // Frees some of what is left, stopping soon after `until`; true
        // once nothing is left.
        virtual bool FreeSome(Clock::time_point until) = 0;
        // Frees all that is left, now.
        void FreeAll() {
            while (!FreeSome(Clock::time_point::max())) {
            }
        }
    };

    // The idle time one pass gives to freeing.
    static constexpr std::chrono::milliseconds kSlice{4};

    static void Add(std::unique_ptr<Part> part);
    static bool Pending();
    // Frees everything left now: before the program ends.
    static void FinishAll();
    // The application goes, and with it its idle tasks: FinishAll.
    static void AppEnds(const AppBase* app);

    bool DoIdleWork() override;

private:
    static DeferredFreeing& Instance();

    std::deque<std::unique_ptr<Part>> fParts;
    // The application whose idle tasks this is one of.
    AppBase* fIdleOwner = nullptr;
};
