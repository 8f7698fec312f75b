#include "framework/registryinterface.h"

namespace {

// Asks for type and size, then reads the whole value.
bool readValue(HKEY key, const std::string& name, DWORD& type, std::vector<BYTE>& data) {
    DWORD size = 0;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    data.resize(size);
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return false;
    data.resize(size);
    return true;
}

void setValue(RegistryInterface& file, const std::string& name, DWORD type, const void* data,
              DWORD size) {
    KeyInUse key(file);
    if (key.get())
        RegSetValueExA(key.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
}

} // namespace

bool RegistryInterface::GetString(const std::string& name, std::string& text) {
    KeyInUse key(*this);
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!key.get() || !readValue(key.get(), name, type, data) || type != REG_SZ)
        return false;
    std::string whole(data.begin(), data.end());
    text = whole.substr(0, whole.find('\0'));
    return true;
}

bool RegistryInterface::GetLong(const std::string& name, LONG& value) {
    KeyInUse key(*this);
    if (!key.get())
        return false;
    LONG read = 0;
    DWORD type = 0;
    DWORD size = sizeof read;
    if (RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&read),
                         &size) != ERROR_SUCCESS ||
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
    KeyInUse key(*this);
    DWORD type = 0;
    std::vector<BYTE> read;
    if (!key.get() || !readValue(key.get(), name, type, read) || type != REG_BINARY || read.empty())
        return false;
    data = std::move(read);
    return true;
}

void RegistryInterface::SetString(const std::string& name, const std::string& text) {
    setValue(*this, name, REG_SZ, text.c_str(), DWORD(text.size() + 1));
}

void RegistryInterface::SetLong(const std::string& name, LONG value) {
    setValue(*this, name, REG_DWORD, &value, sizeof value);
}

void RegistryInterface::SetBinary(const std::string& name, DWORD length, const void* data) {
    setValue(*this, name, REG_BINARY, data, length);
}

void RegistryInterface::DeleteValue(const std::string& name) {
    KeyInUse key(*this);
    if (key.get())
        RegDeleteValueA(key.get(), name.c_str());
}
