#pragma once
// Carries out a registry command through the registry functions, as every
// program writes, so that programs watching the key are told of the change.

#include "platform/registry/regcommand.h"

#include <functional>
#include <ostream>
#include <string>

// Asks the user a yes-or-no question; true for yes.
using RegConfirm = std::function<bool(const std::string& question)>;

// Writes what a query finds, or that a change was made, to `out`; asks
// `confirm` before changing or deleting a value or deleting a key without
// /f. Returns 0 when done and 1 when the user said no; throws
// RegCommandError when the registry refuses, or its file was found damaged
// (then moved aside by the registry) before anything was done.
int RunRegCommand(const RegCommand& command, std::ostream& out, const RegConfirm& confirm);
