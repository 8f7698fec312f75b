#pragma once
// A document's own numbering of the dictionaries its word records name: the
// names (ANSI code page) with their IDs, each unique.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class DictionaryNameIDMapping {
public:
    // Exact, case-sensitive comparison of the whole name.
    bool FindByName(const std::string& name, int32_t* id = nullptr) const;
    bool FindByID(int32_t id, std::string* name = nullptr) const;
    void Add(const std::string& name, int32_t id);
    // Adds `name` under the first ID, counting up from the number of IDs
    // held, that is in use neither by the table nor as "no dictionary".
    int32_t AddWithFreeId(const std::string& name);
    std::vector<std::string> GetNames() const { return fNames; }
    std::vector<int32_t> GetIDs() const { return fIDs; }
    void Clear();
    // Grows with each Clear: an ID found by name holds until it changes.
    uint32_t GetClearCount() const { return fClears; }

private:
    std::vector<std::string> fNames;
    std::vector<int32_t> fIDs;
    uint32_t fClears = 0;
};
