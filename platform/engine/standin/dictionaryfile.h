#pragma once
// Reads a dictionary file whole, refusing what is not a regular file or
// is larger than the limit: a name can come from any caller, and a device
// or a pipe must not hang the engine or fill its memory.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class DictionaryFileError { None, Missing, NotRegularFile, TooLarge, Unreadable, Malformed };

// The bytes of `file`, or nothing with `error` set.
std::optional<std::string> ReadDictionaryFile(const std::filesystem::path& file, size_t limit,
                                              DictionaryFileError& error);
// A large dictionary that the system installs, mapped read-only with the
// same checks: its pages are shared with every process that maps it.
class MappedDictionaryFile {
public:
    // Null with `error` set when the file cannot be mapped.
    static std::unique_ptr<MappedDictionaryFile> Open(const std::filesystem::path& file,
                                                      size_t limit, DictionaryFileError& error);
    ~MappedDictionaryFile();
    MappedDictionaryFile(const MappedDictionaryFile&) = delete;
    MappedDictionaryFile& operator=(const MappedDictionaryFile&) = delete;

    std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

private:
    MappedDictionaryFile(void* data, size_t size) : data_(data), size_(size) {}

    void* data_;
    size_t size_;
};

// What went wrong, in a sentence for the error sink.
std::u16string DictionaryFileErrorText(DictionaryFileError error);
