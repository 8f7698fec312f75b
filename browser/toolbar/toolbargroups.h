#pragma once
// The add-in components the browser toolbar shows: machine-wide groups
// (one button each) under HKLM "SOFTWARE\Varnel\Quorin\IEAddinComponent",
// each holding components named by ProgID, with their icons taken from the
// components' own modules; and per user the component last chosen in each
// group ("CurrentCommand" under "Software\Varnel\Quorin\VeskIEToolbar").

#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"
#include "platform/com/guid.h"
#include "platform/registry/registry.h"
#include "platform/ui/icons.h"

#include <string>
#include <vector>

struct ToolbarComponent {
    ToolbarComponent() = default;
    ~ToolbarComponent();
    ToolbarComponent(ToolbarComponent&& other) noexcept;
    ToolbarComponent& operator=(ToolbarComponent&& other) noexcept;

    LONG order = 0;
    bool sniffer = false;
    std::u16string progId;
    std::u16string caption; // a space, then the registered text; empty without one
    LONG option = 0;
    std::vector<HICON> icons;         // in id order
    std::vector<HBITMAP> menuBitmaps; // one per icon, on the menu's colour
    ComPtr<IDispatch> object;         // made at the first run
    bool siteGiven = false;
};

struct ToolbarGroup {
    ToolbarGroup() = default;
    ~ToolbarGroup();
    ToolbarGroup(ToolbarGroup&& other) noexcept;
    ToolbarGroup& operator=(ToolbarGroup&& other) noexcept;

    // The sum of the components' icons.
    int IconCount() const;
    // How many values CurrentCommand may take: the components, or the
    // images of a single component's many icons.
    int CommandCount() const;

    std::vector<ToolbarComponent> components; // by Order
    std::u16string keyName;
    GUID commandGroup = GUID_NULL; // the key name's GUID; GUID_NULL when it is none
    LONG order = 0;
    std::u16string caption;
    bool defaultShowText = false;
    bool ignoreEngine = false;
    bool dictIt = false;
    HIMAGELIST imageList = nullptr;
    LONG currentCommand = 0;
};

class ToolbarGroups {
public:
    // Reads the whole list anew; false when the machine-wide key cannot be
    // opened (no groups then).
    bool LoadGroups(HKEY machineRoot, const std::u16string& machinePath, HKEY userRoot,
                    const std::u16string& userPath);
    void SaveGroupState(HKEY userRoot, const std::u16string& userPath) const;

    size_t Count() const { return groups_.size(); }
    ToolbarGroup& Group(size_t index) { return groups_[index]; }

    static constexpr int kFirstCommand = 2000;
    // The group whose command ids hold `id` (its index in `index`); null
    // for ids below the first or beyond the last group's.
    ToolbarGroup* GroupOfCommand(int id, size_t* index = nullptr);

private:
    std::vector<ToolbarGroup> groups_;
};

// The file of the class a ProgID names (its LocalServer32 program, else its
// InprocServer32 library); empty when it names no existing file.
std::u16string GetModulePathOfProgID(const std::u16string& progId);

inline const std::u16string kAddinComponentKey = u"SOFTWARE\\Varnel\\Quorin\\IEAddinComponent";
inline const std::u16string kToolbarStateKey = u"Software\\Varnel\\Quorin\\VeskIEToolbar";
