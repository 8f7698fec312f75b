#pragma once
// Running the reader program on a PDF held in memory, bounded in time.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The page texts the reader program at `program` answers for `pdf`; nothing
// when it cannot be started, fails, crashes, answers anything but one whole
// answer, or runs longer than `limit` (it is then killed).
std::optional<std::vector<std::string>> ReadInReaderProcess(const std::string& program,
                                                            std::string_view pdf,
                                                            std::chrono::milliseconds limit);
