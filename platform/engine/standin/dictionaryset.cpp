#include "platform/engine/standin/dictionaryset.h"

#include "platform/engine/standin/utf8.h"

#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>

namespace {

constexpr std::u16string_view builtinPrefix = u"builtin://";
constexpr std::u16string_view filePrefix = u"file:///";

std::filesystem::path moduleFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleFolder), &info) && info.dli_fname)
        return std::filesystem::path(info.dli_fname).parent_path();
    return {};
}

} // namespace

std::filesystem::path DictionaryFolder() {
    if (const char* dir = std::getenv("QN_STANDIN_DICTIONARIES"); dir && *dir)
        return dir;
    std::error_code error;
    auto beside = moduleFolder() / "dictionaries";
    if (std::filesystem::is_directory(beside, error))
        return beside;
    return STANDIN_DICTIONARY_DIR;
}

std::filesystem::path DictionaryPath(std::u16string_view name) {
    if (name.starts_with(builtinPrefix)) {
        // Shipped names are bare file names: nothing may climb out of the folder.
        auto file = std::filesystem::path(Utf16ToUtf8(name.substr(builtinPrefix.size())));
        if (file.has_parent_path() || file.filename() != file)
            return {};
        return DictionaryFolder() / file;
    }
    if (name.starts_with(filePrefix))
        return std::filesystem::path("/" + Utf16ToUtf8(name.substr(filePrefix.size())));
    return std::filesystem::path(Utf16ToUtf8(name));
}

std::shared_ptr<const Dictionary> LoadNamedDictionary(std::u16string_view name) {
    auto path = DictionaryPath(name);
    if (path.empty())
        return nullptr;
    std::error_code error;
    auto stamp = std::filesystem::last_write_time(path, error);
    if (error)
        return nullptr;
    static std::mutex lock;
    static std::map<std::filesystem::path,
                    std::pair<std::filesystem::file_time_type, std::shared_ptr<const Dictionary>>>
        cache;
    std::lock_guard guard(lock);
    auto& slot = cache[path];
    if (!slot.second || slot.first != stamp)
        slot = {stamp, Dictionary::Load(path)};
    return slot.second;
}

bool HasDictionaryExtension(std::u16string_view name, std::u16string_view extension) {
    return name.size() >= extension.size() &&
           FoldCase(name.substr(name.size() - extension.size())) == FoldCase(extension);
}

DictionarySet::DictionarySet(const std::vector<std::u16string>& names) {
    std::vector<Member> system;
    for (size_t i = 0; i < names.size(); ++i) {
        auto dictionary = LoadNamedDictionary(names[i]);
        if (!dictionary)
            continue;
        longest_ = std::max(longest_, dictionary->LongestSource());
        Member member{std::move(dictionary), ULONG(i)};
        if (HasDictionaryExtension(names[i], u".SD"))
            system.push_back(std::move(member));
        else
            searchOrder_.push_back(std::move(member));
    }
    searchOrder_.insert(searchOrder_.end(), system.begin(), system.end());
}

DictionaryHit DictionarySet::Find(std::u16string_view word) const {
    for (const Member& member : searchOrder_) {
        const auto& found = member.dictionary->Find(word);
        if (!found.empty())
            return {&found.front(), &found, member.dictId};
    }
    return {};
}
