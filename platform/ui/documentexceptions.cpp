/*
 * Turns an errno value into the cause of a file exception and keeps the raw number and the path
 * beside it, so errors that share a cause can still be told apart.
 */
#include "platform/ui/documentexceptions.h"

#include <cerrno>

PlatformFileException PlatformFileException::FromErrno(int error, const std::string& path) {
    int32_t cause = genericException;
    switch (error) {
    case ENOENT:
        cause = fileNotFound;
        break;
    case ENOTDIR:
    case ENAMETOOLONG:
        cause = badPath;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        cause = accessDenied;
        break;
    case EMFILE:
    case ENFILE:
        cause = tooManyOpenFiles;
        break;
    case ENOSPC:
    case EDQUOT:
        cause = diskFull;
        break;
    case EIO:
        cause = hardIO;
        break;
    // Anything unlisted, 0 included, stays genericException.
    default:
        break;
    }
    return PlatformFileException{cause, error, path};
}
