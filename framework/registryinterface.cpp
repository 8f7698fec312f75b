/*
 * Reads and writes typed values through one path, withKey, which opens the key, runs the work and
 * closes the key again. Values of varying length go through readValue, while GetLong reads into a
 * fixed buffer. Each getter works on locals and assigns the caller's output last, which keeps a
 * preset default intact on failure.
 */
#include "framework/registryinterface.h"

namespace {

// Runs `work` on the file's key, and once more on the key found again when
// the first was lost. ERROR_INVALID_HANDLE without a key.
template <typename Work> LONG withKey(RegistryInterface& file, Work work) {
    // KeyInUse lives for one turn of the loop, so a lost key is closed before the next turn opens
    // it again. ForgetLostKey runs while the old handle is still held.
    for (int attempt = 0;; ++attempt) {
        KeyInUse key(file);
        if (!key.get())
            return ERROR_INVALID_HANDLE;
        LONG result = work(key.get());
        bool lost = result == ERROR_KEY_DELETED || result == ERROR_INVALID_HANDLE;
        if (!lost || attempt > 0 || !file.ForgetLostKey(key.get()))
            return result;
    }
}

// Asks for type and size, then reads the whole value. A value longer than
// any preference the programs write is damaged, and is not read.
bool readValue(RegistryInterface& file, const std::string& name, DWORD& type,
               std::vector<BYTE>& data) {
    // 1048576 bytes; a value of exactly that length is still read.
    constexpr DWORD kLongestPreference = 1 << 20;
    return withKey(file, [&](HKEY key) {
               DWORD size = 0;
               if (LONG result =
                       RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size))
                   return result;
               if (size > kLongestPreference)
                   return ERROR_MORE_DATA;
               data.resize(size);
               LONG result =
                   RegQueryValueExA(key, name.c_str(), nullptr, &type, data.data(), &size);
               // The second query reports the bytes it delivered, which can be fewer than the
               // first announced if the value changed in between.
               data.resize(size);
               return result;
           }) == ERROR_SUCCESS;
}

void setValue(RegistryInterface& file, const std::string& name, DWORD type, const void* data,
              DWORD size) {
    withKey(file, [&](HKEY key) {
        return RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    });
}

} // namespace

bool RegistryInterface::GetString(const std::string& name, std::string& text) {
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!readValue(*this, name, type, data) || type != REG_SZ)
        return false;
    std::string whole(data.begin(), data.end());
    // Without a NUL, find gives npos and substr keeps everything: "abc" stays "abc", while
    // "ab\0cd\0" becomes "ab".
    text = whole.substr(0, whole.find('\0'));
    return true;
}

bool RegistryInterface::GetLong(const std::string& name, LONG& value) {
    // A value of another type can fit these four bytes and be copied before its type is checked,
    // so it must not land in `value`.
    LONG read = 0;
    DWORD type = 0;
    DWORD size = sizeof read;
    if (withKey(*this,
                [&](HKEY key) {
                    return RegQueryValueExA(key, name.c_str(), nullptr, &type,
                                            reinterpret_cast<BYTE*>(&read), &size);
                }) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof read)
        return false;
    value = read;
    return true;
}

bool RegistryInterface::GetBool(const std::string& name, bool& value) {
    LONG number = 0;
    if (!GetLong(name, number))
        return false;
    value = number != 0;
    return true;
}

bool RegistryInterface::GetBinary(const std::string& name, std::vector<BYTE>& data) {
    DWORD type = 0;
    std::vector<BYTE> read;
    if (!readValue(*this, name, type, read) || type != REG_BINARY || read.empty())
        return false;
    data = std::move(read);
    return true;
}

void RegistryInterface::SetString(const std::string& name, const std::string& text) {
    // The extra byte stores the terminating NUL, so an empty text is written as one byte.
    setValue(*this, name, REG_SZ, text.c_str(), DWORD(text.size() + 1));
}

void RegistryInterface::SetLong(const std::string& name, LONG value) {
    setValue(*this, name, REG_DWORD, &value, sizeof value);
}

void RegistryInterface::SetBinary(const std::string& name, DWORD length, const void* data) {
    setValue(*this, name, REG_BINARY, data, length);
}

void RegistryInterface::DeleteValue(const std::string& name) {
    withKey(*this, [&](HKEY key) { return RegDeleteValueA(key, name.c_str()); });
}
