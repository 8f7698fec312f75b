/*
 * Keeps paths without duplicates, newest first, and copies them to and from a profile section;
 * size_ limits both the list and the entries read or written.
 */
#include "platform/ui/recentfilelist.h"

#include "platform/ui/profile.h"

#include <algorithm>

namespace {

const std::string kSection = "Recent File List";

std::string entryName(int index) {
    return "File" + std::to_string(index + 1);
}

} // namespace

RecentFileList::RecentFileList(int size) : size_(size) {}

void RecentFileList::Add(const std::string& path) {
    if (path.empty())
        return;
    // The comparison is exact, so two spellings of one file remain two entries.
    files_.erase(std::remove(files_.begin(), files_.end(), path), files_.end());
    files_.insert(files_.begin(), path);
    if (int(files_.size()) > size_)
        files_.resize(size_t(size_));
}

void RecentFileList::Remove(int index) {
    if (index >= 0 && index < int(files_.size()))
        files_.erase(files_.begin() + index);
}

void RecentFileList::ReadList(const AppProfile& profile) {
    files_.clear();
    for (int i = 0; i < size_; ++i) {
        std::string path = profile.GetProfileString(kSection, entryName(i));
        // Gaps close up: with only File1 and File3 filled, the list holds two paths.
        if (!path.empty())
            files_.push_back(path);
    }
}

void RecentFileList::WriteList(AppProfile& profile) const {
    // Places past the end are overwritten too; otherwise a removed path would come back with the
    // next ReadList.
    for (int i = 0; i < size_; ++i)
        profile.WriteProfileString(kSection, entryName(i),
                                   i < int(files_.size()) ? files_[size_t(i)] : std::string());
}
