#include "platform/engine/standin/environmentvalue.h"

#include <cstdlib>

EnvironmentValue::EnvironmentValue(const char* name) : name_(name) {
    if (const char* value = std::getenv(name))
        value_ = value;
}

bool EnvironmentValue::Unchanged() const {
    const char* now = std::getenv(name_);
    return now ? value_ && *value_ == now : !value_;
}
