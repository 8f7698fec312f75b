#pragma once
// A variable of the environment as it was read, so that whether it still
// has that value is told without copying it.

#include <optional>
#include <string>

class EnvironmentValue {
public:
    // Reads `name` now; `name` must outlive the object.
    explicit EnvironmentValue(const char* name);

    const std::optional<std::string>& value() const { return value_; }
    bool Unchanged() const;

private:
    const char* name_;
    std::optional<std::string> value_;
};
