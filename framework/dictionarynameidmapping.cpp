/*
 * Keeps names and IDs in two vectors where equal positions belong together, so whatever adds or
 * clears must touch both. Lookups scan from the front and leave the output alone when nothing
 * matches.
 */
#include "framework/dictionarynameidmapping.h"

#include "framework/sharedwordentry.h"

#include <algorithm>

bool DictionaryNameIDMapping::FindByName(const std::string& name, int32_t* id) const {
    auto found = std::find(fNames.begin(), fNames.end(), name);
    if (found == fNames.end()) {
        return false;
    }
    if (id != nullptr) {
        *id = fIDs[static_cast<size_t>(found - fNames.begin())];
    }
    return true;
}

bool DictionaryNameIDMapping::FindByID(int32_t id, std::string* name) const {
    auto found = std::find(fIDs.begin(), fIDs.end(), id);
    if (found == fIDs.end()) {
        return false;
    }
    if (name != nullptr) {
        *name = fNames[static_cast<size_t>(found - fIDs.begin())];
    }
    return true;
}

// Checks nothing: the caller must see that name and ID are new.
void DictionaryNameIDMapping::Add(const std::string& name, int32_t id) {
    fNames.push_back(name);
    fIDs.push_back(id);
}

int32_t DictionaryNameIDMapping::AddWithFreeId(const std::string& name) {
    std::vector<int32_t> used = fIDs;
    // A name given the "no dictionary" number would read as no dictionary.
    used.push_back(static_cast<int32_t>(kNoDictionaryID));
    std::sort(used.begin(), used.end());
    int32_t candidate = static_cast<int32_t>(fIDs.size());
    // In sorted order one walk is enough. With IDs 9, 2, 3, 4 the candidate starts at 4, moves to
    // 5 and stops at 9.
    for (auto next = std::lower_bound(used.begin(), used.end(), candidate);
         next != used.end() && *next <= candidate; ++next) {
        if (*next == candidate) {
            ++candidate;
        }
    }
    Add(name, candidate);
    return candidate;
}

void DictionaryNameIDMapping::Clear() {
    fNames.clear();
    fIDs.clear();
    ++fClears;
}
