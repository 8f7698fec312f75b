/*
 * Turns a program's panel component into a registry tree and puts it under the component list, one
 * subkey per ProgID. Each info becomes a numbered record, and the icons it names are stored under
 * the program's path on the way. Writing and removing both refuse a ProgID that would not name
 * exactly one subkey.
 */
#include "framework/panelcomponents.h"

#include "platform/registry/registry.h"
#include "platform/ui/programicons.h"
#include "platform/ui/resources.h"

#include <QString>

const char16_t kPanelComponentKey[] = u"Software\\Varnel\\Quorin\\Component";

namespace {

RegistryTree::Value number(const char16_t* name, LONG value) {
    return RegistryTree::Number(name, DWORD(value));
}

RegistryTree::Value text(const char16_t* name, const std::u16string& value) {
    return RegistryTree::Text(name, value);
}

// The index gives the subkey name, so the first info becomes Info0 and the panel sees them in the
// vector's order.
RegistryTree recordOf(const PanelComponentInfo& info, size_t index) {
    RegistryTree record;
    record.name = u"Info" + QString::number(index).toStdU16String();
    record.values = {number(u"GroupID", info.groupId),   number(u"IconNo", info.iconNo),
                     number(u"Order", info.order),       number(u"Sniffer", info.sniffer),
                     number(u"Option", info.option),     text(u"Text", info.text),
                     text(u"ShortText", info.shortText), text(u"LongText", info.longText)};
    // From here on values are written only when they differ from the default, so a reader must
    // take a missing one as one icon, a cleared flag or no command.
    if (info.iconCount > 1)
        record.values.push_back(number(u"IconCount", info.iconCount));
    if (info.cantHidden)
        record.values.push_back(number(u"CantHidden", 1));
    if (info.settings)
        record.values.push_back(number(u"Settings", 1));
    if (info.splitter)
        record.values.push_back(number(u"Splitter", 1));
    if (!info.command.empty())
        record.values.push_back(text(u"Command", info.command));
    return record;
}

std::u16string keyOf(const PanelComponent& component) {
    return std::u16string(kPanelComponentKey) + u"\\" + component.progId;
}

} // namespace

bool WritePanelComponent(const PanelComponent& component, const std::u16string& programPath) {
    // The ProgID becomes one key name. An empty one would address the list's own key, with the
    // records of other programs in it, and a backslash would reach into a deeper key.
    if (component.progId.empty() || component.progId.find(u'\\') != std::u16string::npos)
        return false;
    RegistryTree records;
    for (size_t i = 0; i < component.infos.size(); ++i) {
        records.subkeys.push_back(recordOf(component.infos[i], i));
        const PanelComponentInfo& info = component.infos[i];
        // Stores iconCount icons with consecutive numbers: iconNo 4129 with a count of 3 gives
        // 4129, 4130 and 4131. A count of 0 or less still stores one.
        for (LONG icon = info.iconNo; icon < info.iconNo + std::max<LONG>(info.iconCount, 1);
             ++icon)
            StoreProgramIcon(programPath, int(icon), LoadIconResource(int(icon)));
    }
    // Replacing the tree, not adding to it, drops old records: going from two infos to one leaves
    // no Info1 behind.
    return RegReplaceTreeW(HKEY_LOCAL_MACHINE, keyOf(component).c_str(), records) == ERROR_SUCCESS;
}

void RemovePanelComponent(const PanelComponent& component, const std::u16string& programPath) {
    if (component.progId.empty() || component.progId.find(u'\\') != std::u16string::npos)
        return;
    // The result is not looked at, so the icons are removed even when there were no records.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, keyOf(component).c_str());
    RemoveProgramIcons(programPath);
}
