/*
 * Turns dictionary names into paths, loads the files through a cache shared by the whole process,
 * and searches the loaded ones as a set. Find stops at the first dictionary that knows a word,
 * while LookUp visits the matches of all of them. A set also remembers the file stamps, the count
 * of this process's writes and the folder variable from when it was made. FilesUnchanged compares
 * these with the present to tell whether the set can still be used.
 */
#include "platform/engine/standin/dictionaryset.h"

#include "platform/engine/standin/utf8.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>

namespace {

constexpr std::u16string_view builtinPrefix = u"builtin://";
constexpr std::u16string_view filePrefix = u"file:///";

// Names the folder of the shipped dictionaries.
constexpr const char* kFolderVariable = "QN_STANDIN_DICTIONARIES";

// Prefix look-ups in EDICT give at most this many words.
constexpr size_t kMostPrefixWords = 100;

// The shipped system dictionaries that EDICT extends.
struct GlossedDictionary {
    std::u16string_view name;
    EdictGlossary::Direction direction;
};
constexpr GlossedDictionary glossedDictionaries[] = {
    {u"builtin://EnglishJapanese.SD", EdictGlossary::Direction::EnglishToJapanese},
    {u"builtin://JapaneseEnglish.SD", EdictGlossary::Direction::JapaneseToEnglish},
};

// The function's own address leads dladdr to the library or program that holds this code.
std::filesystem::path moduleFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleFolder), &info) && info.dli_fname)
        return std::filesystem::path(info.dli_fname).parent_path();
    return {};
}

} // namespace

std::filesystem::path DictionaryFolder() {
    // Read on each call, so a changed variable takes effect at once; an empty value counts as
    // unset.
    if (const char* dir = std::getenv(kFolderVariable); dir && *dir)
        return dir;
    // Asked at every translation's start, the library's place never changes.
    static const std::filesystem::path shipped = [] {
        std::error_code error;
        auto beside = moduleFolder() / "dictionaries";
        if (std::filesystem::is_directory(beside, error))
            return beside;
        return std::filesystem::path(STANDIN_DICTIONARY_DIR);
    }();
    return shipped;
}

std::filesystem::path DictionaryPath(std::u16string_view name) {
    if (name.starts_with(builtinPrefix)) {
        // Shipped names are bare file names: nothing may climb out of the folder.
        auto file = std::filesystem::path(Utf16ToUtf8(name.substr(builtinPrefix.size())));
        // A name such as "a/b.SD" gives an empty path, which callers here treat as a missing
        // dictionary.
        if (file.has_parent_path() || file.filename() != file)
            return {};
        return DictionaryFolder() / file;
    }
    if (name.starts_with(filePrefix))
        return std::filesystem::path("/" + Utf16ToUtf8(name.substr(filePrefix.size())));
    return std::filesystem::path(Utf16ToUtf8(name));
}

bool InstalledDictionariesByDefault() {
    const char* wanted = std::getenv(kInstalledDictionariesVariable);
    // Only the exact text "0" turns them off; an empty value leaves them on.
    return !wanted || std::string_view(wanted) != "0";
}

namespace {

// Nothing when the file cannot be looked at.
std::optional<DictionaryFileStamp> stampOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    // Whole seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    return DictionaryFileStamp{int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                               int64_t(status.st_size)};
}

// The dictionary of `path` as it was at `stamp`, loaded once and shared.
std::shared_ptr<const Dictionary> loadDictionary(const std::filesystem::path& path,
                                                 DictionaryFileStamp stamp,
                                                 DictionaryFileError& reason) {
    static std::mutex lock;
    static std::map<std::filesystem::path,
                    std::pair<DictionaryFileStamp, std::shared_ptr<const Dictionary>>>
        cache;
    // Held while loading too, so threads that ask for the same file at once load it once; requests
    // for other files wait as well.
    std::lock_guard guard(lock);
    auto& slot = cache[path];
    reason = DictionaryFileError::None;
    // A failed load leaves a null pointer, so the next request tries again and gets a fresh
    // reason. Replacing an outdated dictionary does not disturb sets that still share the old one.
    if (!slot.second || slot.first != stamp)
        slot = {stamp, Dictionary::Load(path, &reason)};
    return slot.second;
}

} // namespace

std::shared_ptr<const Dictionary> LoadNamedDictionary(std::u16string_view name,
                                                      DictionaryFileError* failure) {
    DictionaryFileError ignored;
    DictionaryFileError& reason = failure ? *failure : ignored;
    // Both early returns mean a missing file; loadDictionary overwrites this with its own outcome.
    reason = DictionaryFileError::Missing;
    auto path = DictionaryPath(name);
    if (path.empty())
        return nullptr;
    // Taken before the file is read: if it changes in between, the cached stamp is the older one
    // and the next request loads again.
    auto stamp = stampOf(path);
    if (!stamp)
        return nullptr;
    return loadDictionary(path, *stamp, reason);
}

bool HasDictionaryExtension(std::u16string_view name, std::u16string_view extension) {
    // The length is compared first, since substr must not start before the name does. "words.ud"
    // matches ".UD".
    return name.size() >= extension.size() &&
           FoldCase(name.substr(name.size() - extension.size())) == FoldCase(extension);
}

DictionarySet::DictionarySet() : folderVariable_(kFolderVariable) {}

DictionarySet::DictionarySet(const std::vector<std::u16string>& names, bool installed)
    : folderVariable_(kFolderVariable) {
    // System dictionaries wait here until the others are in place. For the list "a.SD", "b.UD" the
    // search order is b with ID 1, then a with ID 0.
    std::vector<Member> system;
    for (size_t i = 0; i < names.size(); ++i) {
        // Recorded even when nothing can be loaded, so that FilesUnchanged notices a missing file
        // that appears later.
        File& file = files_.emplace_back(File{DictionaryPath(names[i]), std::nullopt});
        if (!file.path.empty())
            file.stamp = stampOf(file.path);
        DictionaryFileError reason;
        auto dictionary = file.stamp ? loadDictionary(file.path, *file.stamp, reason) : nullptr;
        // Skipping leaves `i` as the list position, so the IDs of later dictionaries do not shift.
        if (!dictionary)
            continue;
        // Keeps each length once, however many dictionaries have it.
        for (size_t length : dictionary->SourceLengths())
            if (std::find(lengths_.begin(), lengths_.end(), length) == lengths_.end())
                lengths_.push_back(length);
        Member member{std::move(dictionary), ULONG(i)};
        for (const auto& glossed : glossedDictionaries)
            if (installed && names[i] == glossed.name) {
                member.glosses = InstalledEdict();
                member.direction = glossed.direction;
            }
        if (HasDictionaryExtension(names[i], u".SD"))
            system.push_back(std::move(member));
        else
            searchOrder_.push_back(std::move(member));
    }
    searchOrder_.insert(searchOrder_.end(), system.begin(), system.end());
    std::sort(lengths_.begin(), lengths_.end(), std::greater<>());
}

bool DictionarySet::FilesUnchanged() const {
    // Compared before the look at the files, whose answer may date from earlier in the same tick
    // and miss a write of our own.
    if (writesSeen_ != DictionaryWritesSoFar())
        return false;
    // The environment is looked at with the files: every translation asks.
    return filesLookedAt_.Check([this] {
        if (!folderVariable_.Unchanged())
            return false;
        // A file made or removed since also differs, because a missing stamp equals only another
        // missing one.
        for (const File& file : files_)
            if (!file.path.empty() && stampOf(file.path) != file.stamp)
                return false;
        return true;
    });
}

DictionaryHit DictionarySet::Find(std::u16string_view word, bool glosses) const {
    // Alternatives come from one source and are not merged. A member's glosses are tried after its
    // own words but before the next member. The returned pointers refer to data the members share,
    // so they must not outlive it.
    for (const Member& member : searchOrder_) {
        const auto& found = member.dictionary->Find(word);
        if (!found.empty())
            return {&found.front(), &found, member.dictId};
        if (!glosses || !member.glosses)
            continue;
        const auto& glossed = member.glosses->Find(member.direction, word);
        if (!glossed.empty())
            return {&glossed.front(), &glossed, member.dictId};
    }
    return {};
}

void DictionarySet::LookUp(
    std::u16string_view word, bool prefix,
    const std::function<void(const DictionaryEntry&, ULONG dictId)>& visit) const {
    // Sorting pointers by ID restores the list order that searchOrder_ gave up, without copying
    // the members.
    std::vector<const Member*> listOrder;
    for (const Member& member : searchOrder_)
        listOrder.push_back(&member);
    std::sort(listOrder.begin(), listOrder.end(),
              [](const Member* a, const Member* b) { return a->dictId < b->dictId; });
    // Folded once for the comparison with the dictionaries' own entries; the glossary gets the
    // word as it was given.
    std::u16string folded = FoldCase(word);
    for (const Member* member : listOrder) {
        member->dictionary->ForEach([&](const DictionaryEntry& entry) {
            std::u16string source = FoldCase(entry.source);
            if (prefix ? source.starts_with(folded) : source == folded)
                visit(entry, member->dictId);
        });
        if (!member->glosses)
            continue;
        // A whole-word look-up asks the glossary for this word alone; a prefix look-up replaces it
        // with the words found, up to the limit for each dictionary.
        std::vector<std::u16string> words{std::u16string(word)};
        if (prefix)
            words = member->glosses->WordsStartingWith(member->direction, word, kMostPrefixWords);
        for (const auto& found : words)
            for (const DictionaryEntry& entry : member->glosses->Find(member->direction, found))
                visit(entry, member->dictId);
    }
}
