#pragma once
// The engine was found but did not start; the code says why (-1: no code).

#include "framework/translationenginecreationerror.h"

#include <cstdint>

class TranslationEngineCreationError_CannotBeStarted : public TranslationEngineCreationError {
public:
    explicit TranslationEngineCreationError_CannotBeStarted(int32_t code = -1) : code_(code) {}
    int32_t code() const { return code_; }

private:
    int32_t code_;
};
