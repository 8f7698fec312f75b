/*
 * Builds the toolbar's groups from the registry and maps command ids back to them. LoadGroups
 * reads each machine-wide group, loads its components with icons out of their modules, drops
 * whatever ends up without icons, sorts by Order and then applies the user's stored choice.
 * SaveGroupState writes that choice back. Icons, bitmaps and image lists are raw handles owned by
 * the component or group holding them, so the move operations decide who frees them. Command ids
 * are not stored: GroupOfCommand works them out from the icon counts, so they hold only until the
 * next load.
 */
#include "browser/toolbar/toolbargroups.h"

#include "platform/com/classesroot.h"
#include "platform/com/classregistration.h"
#include "platform/registry/scopedkey.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <optional>

namespace {

constexpr int kIconSize = 16;
// Counted in characters. Registry key names are at most 255 characters long, so the buffer does
// not cut one short.
constexpr DWORD kLongestName = 1024;

std::vector<std::u16string> subkeys(HKEY key) {
    std::vector<std::u16string> names;
    for (DWORD index = 0;; ++index) {
        WCHAR name[kLongestName] = {};
        // Set anew on each turn, because the call takes the buffer's size in it and gives back the
        // name's length without the terminator.
        DWORD length = kLongestName;
        // Any result but success ends the list, whether the keys ran out or the read failed.
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    return names;
}

// The first file of a server's command line: a quoted path, or the text
// up to the first blank.
std::u16string fileOfCommandLine(const std::u16string& line) {
    // A quoted "C:\My Apps\s.exe" -x gives C:\My Apps\s.exe, while the same line without quotes
    // gives C:\My. A missing closing quote takes the rest of the line, and a line without a blank
    // is returned whole.
    if (!line.empty() && line.front() == u'"') {
        size_t end = line.find(u'"', 1);
        return end == std::u16string::npos ? line.substr(1) : line.substr(1, end - 1);
    }
    return line.substr(0, line.find(u' '));
}

bool isFile(const std::u16string& path) {
    return !path.empty() && QFileInfo(QString::fromStdU16String(path)).isFile();
}

// Fills the component from its key and returns false when it cannot be shown: no key, no usable
// ImageIndex, no module file or no icon at all. The component may be partly filled then, and its
// destructor frees what it got.
bool loadComponent(HKEY groupKey, const std::u16string& progId, ToolbarComponent& component) {
    ScopedKey key;
    if (!key.Open(groupKey, progId))
        return false;
    if (std::optional<std::u16string> caption = key.text(u""))
        component.caption = u" " + *caption;
    component.option = LONG(key.number(u"Option").value_or(0));
    component.sniffer = key.number(u"Sniffer").value_or(0) != 0;
    // Icons are resource numbers of 16 bits, a handful to a component.
    constexpr LONG kLastIcon = 0xFFFF;
    constexpr LONG kMostIcons = 1000;
    // A missing or out-of-range ImageIndex rejects the component, while a bad ImageCount falls
    // back to 1. The bounds also keep the sum of index and i far from overflowing a LONG.
    const std::optional<LONG> imageIndex = key.numberWithin(u"ImageIndex", 0, kLastIcon);
    if (!imageIndex)
        return false;
    const LONG imageCount = key.numberWithin(u"ImageCount", 0, kMostIcons).value_or(1);
    component.order = LONG(key.number(u"Order").value_or(0));
    component.progId = progId;

    const std::u16string module = GetModulePathOfProgID(progId);
    if (module.empty())
        return false;
    // ExtractIconExA takes a path in the local 8-bit encoding, hence the conversion.
    const std::string path = QString::fromStdU16String(module).toLocal8Bit().toStdString();
    for (LONG i = 0; i < imageCount; ++i) {
        HICON icon = nullptr;
        // A negative index asks for a resource number instead of a position, so ImageIndex 7 with
        // i = 1 asks for resource 8. Only the small icon is requested. Numbers without an icon are
        // skipped and later icons move up, so a place in icons need not equal the offset from
        // ImageIndex.
        if (ExtractIconExA(path.c_str(), -(*imageIndex + i), nullptr, &icon, 1) != 1 || !icon)
            continue;
        component.icons.push_back(icon);
        // Pushed together with the icon, so icons[i] and menuBitmaps[i] belong to the same
        // picture.
        component.menuBitmaps.push_back(
            CreateIconBitmap(icon, kIconSize, kIconSize, GetSysColor(COLOR_MENU)));
    }
    return !component.icons.empty();
}

bool loadGroup(HKEY machineKey, const std::u16string& name, HKEY userKey, ToolbarGroup& group) {
    group = ToolbarGroup();
    ScopedKey userGroup;
    // The user's keys are made while loading. If that fails, the group still loads and starts at
    // command 0.
    userGroup.Create(userKey, name);
    ScopedKey machineGroup;
    if (!machineGroup.Open(machineKey, name))
        return false;
    for (const std::u16string& progId : subkeys(machineGroup.get())) {
        ToolbarComponent component;
        if (!loadComponent(machineGroup.get(), progId, component))
            continue;
        ScopedKey userComponent;
        if (userGroup)
            userComponent.Create(userGroup.get(), progId);
        group.components.push_back(std::move(component));
    }
    if (group.components.empty())
        return false;
    group.keyName = name;
    // A key name that is not a GUID does not cost the group its place; its components then get
    // GUID_NULL as the command group.
    if (!GuidFromString(name, &group.commandGroup))
        group.commandGroup = GUID_NULL;
    group.caption = machineGroup.text(u"").value_or(u"");
    group.defaultShowText = machineGroup.number(u"DefaultShowText").value_or(0) != 0;
    group.order = LONG(machineGroup.number(u"Order").value_or(0));
    group.ignoreEngine = machineGroup.number(u"IgnoreEngine").value_or(0) != 0;
    group.dictIt = machineGroup.number(u"DictIt").value_or(0) != 0;
    // Stable, so components with equal Order stay in the sequence the registry listed them.
    std::stable_sort(
        group.components.begin(), group.components.end(),
        [](const ToolbarComponent& a, const ToolbarComponent& b) { return a.order < b.order; });
    // Filled after the sort, so the images run in the components' final order. The list keeps its
    // own copies, and the icons remain the components' to destroy.
    group.imageList = ImageList_Create(kIconSize, kIconSize, ILC_MASK | ILC_COLOR32, 0, 1);
    for (const ToolbarComponent& component : group.components)
        for (HICON icon : component.icons)
            ImageList_AddIcon(group.imageList, icon);
    // A stored choice that no longer fits the group starts it afresh.
    group.currentCommand =
        userGroup
            ? userGroup.numberWithin(u"CurrentCommand", 0, group.CommandCount() - 1).value_or(0)
            : 0;
    return true;
}

} // namespace

ToolbarComponent::~ToolbarComponent() {
    for (HICON icon : icons)
        DestroyIcon(icon);
    for (HBITMAP bitmap : menuBitmaps)
        DeleteBitmap(bitmap);
}

// The members start from their defaults, so the swap in the assignment leaves the source with
// empty handle lists and nothing to free.
ToolbarComponent::ToolbarComponent(ToolbarComponent&& other) noexcept {
    *this = std::move(other);
}

ToolbarComponent& ToolbarComponent::operator=(ToolbarComponent&& other) noexcept {
    if (this == &other)
        return *this;
    // Swapped, not moved: the target's old handles pass to the other object, whose destructor
    // frees them. Moving the vectors would drop those handles unfreed, and copying them would free
    // them twice.
    std::swap(icons, other.icons);
    std::swap(menuBitmaps, other.menuBitmaps);
    order = other.order;
    sniffer = other.sniffer;
    progId = std::move(other.progId);
    caption = std::move(other.caption);
    option = other.option;
    object = std::move(other.object);
    siteGiven = other.siteGiven;
    return *this;
}

ToolbarGroup::~ToolbarGroup() {
    if (imageList)
        ImageList_Destroy(imageList);
}

ToolbarGroup::ToolbarGroup(ToolbarGroup&& other) noexcept {
    *this = std::move(other);
}

ToolbarGroup& ToolbarGroup::operator=(ToolbarGroup&& other) noexcept {
    if (this == &other)
        return *this;
    // The old list goes to the source and is destroyed with it. The components' own destructors
    // take care of the icons replaced in the next step.
    std::swap(imageList, other.imageList);
    components = std::move(other.components);
    keyName = std::move(other.keyName);
    commandGroup = other.commandGroup;
    order = other.order;
    caption = std::move(other.caption);
    defaultShowText = other.defaultShowText;
    ignoreEngine = other.ignoreEngine;
    dictIt = other.dictIt;
    currentCommand = other.currentCommand;
    return *this;
}

int ToolbarGroup::IconCount() const {
    int count = 0;
    for (const ToolbarComponent& component : components)
        count += int(component.icons.size());
    return count;
}

int ToolbarGroup::CommandCount() const {
    // A single component counts its pictures, with at least 1 so that the range up to
    // CommandCount() - 1 still holds 0 when the image list is empty.
    if (components.size() == 1)
        return std::max(1, ImageList_GetImageCount(imageList));
    return int(components.size());
}

bool ToolbarGroups::LoadGroups(HKEY machineRoot, const std::u16string& machinePath, HKEY userRoot,
                               const std::u16string& userPath) {
    // Cleared before anything can fail, so a false return leaves no stale groups. References and
    // pointers from Group and GroupOfCommand end here too.
    groups_.clear();
    ScopedKey user;
    user.Create(userRoot, userPath);
    ScopedKey machine;
    if (!machine.Open(machineRoot, machinePath))
        return false;
    for (const std::u16string& name : subkeys(machine.get())) {
        ToolbarGroup group;
        if (loadGroup(machine.get(), name, user.get(), group))
            groups_.push_back(std::move(group));
    }
    std::stable_sort(
        groups_.begin(), groups_.end(),
        [](const ToolbarGroup& a, const ToolbarGroup& b) { return a.order < b.order; });
    return true;
}

void ToolbarGroups::SaveGroupState(HKEY userRoot, const std::u16string& userPath) const {
    ScopedKey user;
    if (!user.Create(userRoot, userPath))
        return;
    // A group whose key cannot be made is skipped and the others are still saved. currentCommand
    // is written unchecked, as the next load tests its range.
    for (const ToolbarGroup& group : groups_) {
        ScopedKey userGroup;
        if (!userGroup.Create(user.get(), group.keyName))
            continue;
        // Only makes sure the component's key exists; the temporary closes it again at once and no
        // value is written.
        for (const ToolbarComponent& component : group.components)
            ScopedKey().Create(userGroup.get(), component.progId);
        userGroup.setNumber(u"CurrentCommand", DWORD(group.currentCommand));
    }
}

ToolbarGroup* ToolbarGroups::GroupOfCommand(int id, size_t* index) {
    if (id < kFirstCommand)
        return nullptr;
    int first = kFirstCommand;
    for (size_t i = 0; i < groups_.size(); ++i) {
        // Each group takes as many ids as it has icons. With 1, 4 and 2 icons the groups hold
        // 2000, 2001 to 2004, and 2005 to 2006, and 2007 finds none. The index is left untouched
        // when null is returned.
        const int next = first + groups_[i].IconCount();
        if (id < next) {
            if (index)
                *index = i;
            return &groups_[i];
        }
        first = next;
    }
    return nullptr;
}

std::u16string GetModulePathOfProgID(const std::u16string& progId) {
    std::optional<std::u16string> clsidText = ClassesRoot::ReadDefault(progId + u"\\CLSID");
    CLSID clsid{};
    if (!clsidText || !GuidFromString(*clsidText, &clsid))
        return {};
    const std::u16string classKey = ClassKeyName(clsid);
    // A program whose registered command line names no file (a path with
    // switches that is not quoted, say) does not hide the class's library.
    if (std::optional<std::u16string> server =
            ClassesRoot::ReadDefault(classKey + u"\\LocalServer32")) {
        // The whole value is tried as a path first, which finds an unquoted path with blanks and
        // no switches; only then is the line cut at its first blank or closing quote.
        if (isFile(*server))
            return *server;
        if (std::u16string file = fileOfCommandLine(*server); isFile(file))
            return file;
    }
    if (std::optional<std::u16string> library =
            ClassesRoot::ReadDefault(classKey + u"\\InprocServer32"))
        if (isFile(*library))
            return *library;
    return {};
}
