#include "typing/vovurezopreffile.h"

VOVUrezoPrefFile::VOVUrezoPrefFile() {
    SetLocation("Varnel", "QnKeyra", "QnKeyra Preferences");
}

LONG VOVUrezoPrefFile::GetLongOr(const std::string& name, LONG fallback) {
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
