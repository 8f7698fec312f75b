#pragma once
// A window's flag held while an option dialog runs and set to its value
// after it on every way out, a thrown failure too.

class ScopedFlag {
public:
    ScopedFlag(bool& flag, bool during, bool after) : fFlag(flag), fAfter(after) { fFlag = during; }
    ~ScopedFlag() { fFlag = fAfter; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& fFlag;
    bool fAfter;
};
