/*
 * Reads the typing window's numbers from its preference file, each getter treating a missing value
 * in its own way.
 */
#include "typing/vovurezopreffile.h"

#include "framework/storednumber.h"

VOVUrezoPrefFile::VOVUrezoPrefFile() {
    SetLocation("Varnel", "QnKeyra", "QnKeyra Preferences");
}

LONG VOVUrezoPrefFile::GetLongOr(const std::string& name, LONG fallback) {
    // `fallback` is also the output, so it survives when nothing is read.
    GetLong(name, fallback);
    return fallback;
}

LONG VOVUrezoPrefFile::GetLongOrWrite(const std::string& name, LONG fallback) {
    LONG value = fallback;
    if (!GetLong(name, value)) {
        SetLong(name, fallback);
        return fallback;
    }
    return value;
}

LONG VOVUrezoPrefFile::GetWait(const std::string& name) {
    constexpr LONG kLongestWait = 10000;
    constexpr LONG kDefaultWait = 100;
    // A stored 0 is kept; 10001 or a missing value gives 100.
    return ReadLongWithin(*this, name, 0, kLongestWait).value_or(kDefaultWait);
}
