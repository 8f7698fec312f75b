/*
 * Keeps the panel's commands in one flat vector, where a group entry stands directly before its
 * members, and fills it from the machine's registry. LoadInfo calls BuildByCOMEntry, which
 * enumerates the ProgIDs; readProgId turns their numbered records into entries, and insert finds
 * or makes the group for each. Loading, inserting and counting run inside guarded, which turns
 * exceptions into a failure value. Places are indexes into the vector and can shift with an
 * insertion, while command identifiers stay with their entry.
 */
#include "panel/ccommands.h"

#include "framework/panelcomponents.h"
#include "panel/componentrecord.h"
#include "panel/serverfileexists.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/qtext.h"

#include <QString>

#include <algorithm>
#include <new>

const char16_t kNoCommandsMessage[] =
    u"操作できるコマンドがありません。\n"
    u"バージョンチェッカーでコンポーネントを確認してください。\r\n"
    u"[CCommands::LoadInfo]";

namespace {

struct BuiltInGroup {
    LONG id;
    const char16_t* caption;
    bool alwaysEnabled;
    bool enableFromComponent;
};

// The first row is the fallback group.
constexpr BuiltInGroup kGroups[] = {
    {CCommands::kFallbackGroupId, u"???", false, false},
    {10, u"翻訳方向", true, false},
    {20, u"クイック", false, false},
    {30, u"タイピング", false, false},
    {40, u"エディタ", false, false},
    {50, u"辞書", false, false},
    {60, u"対訳翻訳", false, false},
    {80, u"設定", false, false},
};

// More records than this under one ProgID are not read.
constexpr int kMostRecords = 100;

void showMessage(const std::u16string& text) {
    AfxMessageBox(AnsiFromQString(QString::fromStdU16String(text)));
}

// Runs `work`; running out of memory is reported as the place's failure, any
// other exception gives the failure quietly.
template <class Result, class Work> Result guarded(const char* where, Result failure, Work work) {
    // Nested uses report a failure once: the inner one shows the message and returns its failure
    // value, which the callers pass on as an ordinary result.
    try {
        return work();
    } catch (const std::bad_alloc&) {
        showMessage(OutOfMemoryMessage(where));
    } catch (...) {
    }
    return failure;
}

// A key of the machine's registry opened for reading, closed on every path.
class ReadKey {
public:
    // A key that cannot be opened leaves get() null, which the callers take as absent, not as an
    // error.
    ReadKey(HKEY parent, const std::u16string& path) {
        if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~ReadKey() {
        if (key_)
            RegCloseKey(key_);
    }
    ReadKey(const ReadKey&) = delete;
    ReadKey& operator=(const ReadKey&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

} // namespace

std::u16string OutOfMemoryMessage(const char* where) {
    return u"メモリが不足しました。\r\n処理を中止します。\r\n[" +
           QString::fromLatin1(where).toStdU16String() + u"]";
}

bool CCommands::LoadInfo() {
    return guarded("CCommands::LoadInfo", false, [&] {
        if (!BuildByCOMEntry())
            return false;
        if (entries_.empty()) {
            showMessage(kNoCommandsMessage);
            return false;
        }
        return true;
    });
}

bool CCommands::BuildByCOMEntry() {
    return guarded("CCommands::BuildByCOMEntry", false, [&] {
        ReadKey list(HKEY_LOCAL_MACHINE, kPanelComponentKey);
        if (!list.get())
            return true;
        for (DWORD index = 0;; ++index) {
            char16_t name[260];
            // RegEnumKeyExW overwrites this with the name's length without its NUL, so it has to
            // be set again to the buffer's size for each name.
            DWORD size = 260;
            const LONG result =
                RegEnumKeyExW(list.get(), index, name, &size, nullptr, nullptr, nullptr, nullptr);
            // A name too long for the buffer is skipped; the ProgIDs after it are still read.
            if (result == ERROR_MORE_DATA)
                continue;
            if (result != ERROR_SUCCESS)
                break;
            if (!readProgId(list.get(), std::u16string(name, size)))
                return false;
        }
        return true;
    });
}

// A missing record or server file ends the reading but still gives true, so one absent applet does
// not stop the others; false means that an insertion failed.
bool CCommands::readProgId(HKEY list, const std::u16string& progId) {
    std::u16string serverPath;
    for (int number = 0; number < kMostRecords; ++number) {
        ReadKey record(list, progId + u"\\Info" + QString::number(number).toStdU16String());
        if (!record.get())
            break;
        // The first record says whether the applet is there at all.
        if (number == 0 && !ServerFileExists(progId, serverPath))
            break;
        std::unique_ptr<CommandEntry> entry = MakeComponent();
        entry->progId = progId;
        entry->infoNumber = number;
        entry->serverPath = serverPath;
        ReadComponentRecord(record.get(), *entry);
        if (!InsertOrderPosition(std::move(entry)))
            return false;
    }
    return true;
}

std::unique_ptr<CommandEntry> CCommands::MakeComponent() {
    auto entry = std::make_unique<CommandEntry>();
    entry->kind = CommandEntry::Component;
    // Drawn before the entry is inserted, so a component that needs a new group has the lower
    // number: 32906 for the first one, 32907 for its group.
    entry->commandId = nextCommandId_++;
    return entry;
}

std::unique_ptr<CommandEntry> CCommands::MakePanelSettingCommand() {
    auto entry = std::make_unique<CommandEntry>();
    entry->kind = CommandEntry::Internal;
    entry->groupId = 80;
    entry->order = 90;
    entry->iconNo = 159;
    entry->iconCount = 1;
    entry->progId = u"Internal_PanelSettingCommand";
    entry->shortText = u"設定";
    entry->longText = u"操作パネルの設定ダイアログを開きます。";
    entry->text = u"操作パネルの設定";
    entry->settings = true;
    entry->cantHidden = true;
    // A fixed identifier below kFirstCommandId, so it does not meet a drawn one and the function
    // can be static.
    entry->commandId = kPanelSettingCommandId;
    return entry;
}

bool CCommands::InsertOrderPosition(std::unique_ptr<CommandEntry> entry) {
    return guarded("CCommands::InsertOrderPosition", false, [&] { return insert(entry); });
}

bool CCommands::insert(std::unique_ptr<CommandEntry>& entry) {
    int group = FindGroup(entry->groupId);
    if (group < 0) {
        // The search skips the first row, so an identifier missing from the table ends at std::end
        // and is replaced by the fallback row.
        const BuiltInGroup* row =
            std::find_if(std::begin(kGroups) + 1, std::end(kGroups),
                         [&](const BuiltInGroup& g) { return g.id == entry->groupId; });
        if (row == std::end(kGroups)) {
            row = &kGroups[0];
            entry->groupId = row->id;
            // The number of members already there becomes the order, 0 for the first and 1 for the
            // second, so they keep the sequence they arrive in; the order from the record is
            // dropped.
            entry->order = GetCommands(row->id, nullptr);
        }
        group = FindGroup(row->id);
        if (group < 0)
            group = addGroup(row->id, row->caption, row->alwaysEnabled, row->enableFromComponent,
                             nextCommandId_++, -1);
        if (group < 0)
            return false;
    }
    // After the group's members of lower order.
    int place = group + 1;
    // An equal order stops the search, so a later entry goes before an earlier one of the same
    // order: adding 20 to members 10 and 20 gives place group + 2.
    while (place < Count() && !At(place).IsGroup() && At(place).order < entry->order)
        ++place;
    entries_.insert(entries_.begin() + place, std::move(entry));
    return true;
}

int CCommands::AddGroup(LONG groupId, const std::u16string& caption, bool alwaysEnabled,
                        bool enableFromComponent, int commandId, int currentMember) {
    return guarded("CCommands::AddGroup", -1, [&] {
        return addGroup(groupId, caption, alwaysEnabled, enableFromComponent, commandId,
                        currentMember);
    });
}

// Has no guard of its own, so that running out of memory inside insert is reported under the
// public method that was called.
int CCommands::addGroup(LONG groupId, const std::u16string& caption, bool alwaysEnabled,
                        bool enableFromComponent, int commandId, int currentMember) {
    // An existing group is kept as it is: the caption, flags and identifier passed in are ignored.
    if (int existing = FindGroup(groupId); existing >= 0)
        return existing;
    auto group = std::make_unique<CommandEntry>();
    group->kind = CommandEntry::Group;
    group->groupId = groupId;
    group->shortText = caption;
    group->alwaysEnabled = alwaysEnabled;
    group->enableFromComponent = enableFromComponent;
    group->commandId = commandId;
    group->currentMember = currentMember;
    int place = 0;
    // Stops only at a group with a higher identifier and so passes over the members of lower
    // groups: with group 20 at 0, its member at 1 and group 80 at 2, group 30 goes to 2.
    while (place < Count() && !(At(place).IsGroup() && At(place).groupId > groupId))
        ++place;
    entries_.insert(entries_.begin() + place, std::move(group));
    return place;
}

int CCommands::GetGroups(std::vector<int>* positions) const {
    return guarded("CCommands::GetGroups", 0, [&] {
        if (positions)
            positions->clear();
        int count = 0;
        for (int place = 0; place < Count(); ++place) {
            if (!At(place).IsGroup())
                continue;
            ++count;
            if (positions)
                positions->push_back(place);
        }
        return count;
    });
}

int CCommands::GetCommands(LONG groupId, std::vector<int>* positions) const {
    return guarded("CCommands::GetCommands", 0, [&] {
        if (positions)
            positions->clear();
        const int group = FindGroup(groupId);
        int count = 0;
        // An absent group (-1) makes the condition false at once and the count 0; std::max only
        // keeps the start from being negative.
        for (int place = std::max(group, 0); group >= 0 && place < Count(); ++place) {
            if (!At(place).IsMember() || At(place).groupId != groupId)
                continue;
            ++count;
            if (positions)
                positions->push_back(place);
        }
        return count;
    });
}

int CCommands::FindByProgID(const std::u16string& progId, int infoNumber) const {
    for (int place = 0; place < Count(); ++place)
        if (At(place).IsMember() && At(place).progId == progId &&
            At(place).infoNumber == infoNumber)
            return place;
    return -1;
}

// Looks at groups too, as they draw from the same numbers as components.
int CCommands::FindByCommandId(int commandId) const {
    for (int place = 0; place < Count(); ++place)
        if (At(place).commandId == commandId)
            return place;
    return -1;
}

int CCommands::FindGroup(LONG groupId) const {
    for (int place = 0; place < Count(); ++place)
        if (At(place).IsGroup() && At(place).groupId == groupId)
            return place;
    return -1;
}

void CCommands::RemoveAll() {
    // The identifier counter is not reset, so components made after this get new numbers.
    entries_.clear();
}
