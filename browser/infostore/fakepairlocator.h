#pragma once
// For tests: an engine locator served in this process that lists the pairs
// a test gives (usable ones, and those that are not cross-engine pairs), or
// fails, so that the store and the picker meet every answer an engine may
// give. It stands for the engine from its making to its end.

#include "platform/win/hresult.h"

#include <memory>
#include <string>
#include <vector>

class FakePairLocator {
public:
    FakePairLocator(std::vector<std::u16string> usable, std::vector<std::u16string> direct);
    ~FakePairLocator();
    FakePairLocator(const FakePairLocator&) = delete;
    FakePairLocator& operator=(const FakePairLocator&) = delete;

    void SetPairs(std::vector<std::u16string> usable, std::vector<std::u16string> direct);
    // Every later call for pair names fails with `hr`; S_OK lists again.
    void FailWith(HRESULT hr);
    // How many locators were made.
    int Made() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    unsigned long cookie_ = 0;
};
