/*
 * Works on whole element trees by recursion, to revert or to compare them, and describes single
 * elements for Stat.
 */
#include "platform/storage/element.h"

void RevertElementTree(Element& element) {
    element.reverted = true;
    // Nothing reads them any more; those in a file being built would keep it open.
    element.data = StreamData();
    for (auto& [name, child] : element.children)
        RevertElementTree(*child);
}

bool SameElementTrees(const Element& a, const Element& b) {
    if (a.kind != b.kind || a.name != b.name || a.clsid != b.clsid || a.stateBits != b.stateBits ||
        a.creationTime != b.creationTime || a.modifiedTime != b.modifiedTime ||
        !SameStreamBytes(a.data, b.data) || a.children.size() != b.children.size())
        return false;
    // The sizes are equal here, so j cannot run past its end. Children are paired by position in
    // the maps' common order; a differing name fails inside the recursive call. The open and
    // reverted marks are not compared.
    for (auto i = a.children.begin(), j = b.children.begin(); i != a.children.end(); ++i, ++j) {
        if (!SameElementTrees(*i->second, *j->second))
            return false;
    }
    return true;
}

namespace {

FILETIME ToFileTime(uint64_t time) {
    // 0x01D0000012345678 splits into low 0x12345678 and high 0x01D00000.
    return FILETIME{DWORD(time & 0xFFFFFFFF), DWORD(time >> 32)};
}

} // namespace

ElementStat DescribeElement(const Element& element, DWORD statFlags) {
    ElementStat stat;
    if (!(statFlags & STATFLAG_NONAME))
        stat.name = element.name;
    stat.type = element.IsStorage() ? STGTY_STORAGE : STGTY_STREAM;
    stat.size = element.data.size();
    stat.ctime = ToFileTime(element.creationTime);
    stat.mtime = ToFileTime(element.modifiedTime);
    stat.clsid = element.clsid;
    stat.stateBits = element.stateBits;
    return stat;
}
