#pragma once
// The class library's exceptions of document files, which the open and save
// steps of documents report through Document::ReportSaveLoadException:
// failures of file access, of a file's format, of the structured storage,
// and the user's cancel that needs no further word. Thrown by value.

#include "platform/win/wintypes.h"

#include <cstdint>
#include <string>

struct PlatformFileException {
    enum Cause : int32_t {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    int32_t cause = genericException;
    int32_t osError = -1;
    std::string fileName;

    // The failure of a file call that left `error` in errno.
    static PlatformFileException FromErrno(int error, const std::string& path);
};

struct PlatformArchiveException {
    enum Cause : int32_t {
        none = 0,
        genericException = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };
    int32_t cause = genericException;
    std::string fileName;
};

// A failed structured-storage or COM call.
struct PlatformOleException {
    HRESULT sc = 0;
};

// The user cancelled, and was told whatever there was to tell.
struct PlatformUserException {};
