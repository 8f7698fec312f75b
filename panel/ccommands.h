#pragma once
// The panel's command list: groups in ascending order of their identifier,
// each followed by its members (the installed applets' records and the
// panel's internal command) in their order. Built from the component list
// of the machine's registry; buttons, menus, tooltips, settings and
// launching all work on its places and command identifiers.

#include "panel/commandentry.h"
#include "platform/registry/registry.h"

#include <memory>
#include <string>
#include <vector>

class CCommands {
public:
    // Groups and components take identifiers from here on, in the order they
    // are made; the internal command has its own.
    static constexpr int kFirstCommandId = 32906;
    static constexpr int kPanelSettingCommandId = 32808;
    static constexpr LONG kFallbackGroupId = 999;

    // BuildByCOMEntry; an empty list is refused with a message.
    bool LoadInfo();
    // Reads the component list; true with an empty list when there is none.
    bool BuildByCOMEntry();
    // Puts a component or internal entry in its group, after the members of
    // lower order, making the group when needed; an unknown group is the
    // fallback group, where the entry goes last.
    bool InsertOrderPosition(std::unique_ptr<CommandEntry> entry);
    // The place of the new group entry, or of the one that had the identifier
    // already; -1 on failure.
    int AddGroup(LONG groupId, const std::u16string& caption, bool alwaysEnabled,
                 bool enableFromComponent, int commandId, int currentMember);

    // Counts, and the places when asked for.
    int GetGroups(std::vector<int>* positions) const;
    int GetCommands(LONG groupId, std::vector<int>* positions) const;
    // -1 when not found.
    int FindByProgID(const std::u16string& progId, int infoNumber) const;
    int FindByCommandId(int commandId) const;
    int FindGroup(LONG groupId) const;
    void RemoveAll();

    int Count() const { return int(entries_.size()); }
    CommandEntry& At(int position) { return *entries_.at(size_t(position)); }
    const CommandEntry& At(int position) const { return *entries_.at(size_t(position)); }

    // A component entry with the next identifier.
    std::unique_ptr<CommandEntry> MakeComponent();
    // The panel's own "settings" entry.
    static std::unique_ptr<CommandEntry> MakePanelSettingCommand();

private:
    bool insert(std::unique_ptr<CommandEntry>& entry);
    int addGroup(LONG groupId, const std::u16string& caption, bool alwaysEnabled,
                 bool enableFromComponent, int commandId, int currentMember);
    bool readProgId(HKEY list, const std::u16string& progId);

    std::vector<std::unique_ptr<CommandEntry>> entries_;
    int nextCommandId_ = kFirstCommandId;
};

// The shown texts of the list's failures.
std::u16string OutOfMemoryMessage(const char* where);
extern const char16_t kNoCommandsMessage[];
