#pragma once
// For tests: the error window's lines as UTF-8, after the lines queued so
// far arrived, and emptying it.

#include <string>
#include <vector>

std::vector<std::string> ErrorLines();
void ClearErrorLines();
