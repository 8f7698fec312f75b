#pragma once
// Something that owns markers of a text store and hears of every edit of it.

#include "platform/led/updateinfo.h"

class ChunkedArrayTextStore;

class MarkerOwner {
public:
    virtual ~MarkerOwner() = default;

    // Sent before every edit of the stores the owner is registered with;
    // throwing vetoes the edit and leaves the text unchanged.
    virtual void AboutToUpdateText(const UpdateInfo& updateInfo) { (void)updateInfo; }
    // Sent after every edit, once the markers have heard of it.
    virtual void DidUpdateText(const UpdateInfo& updateInfo) { (void)updateInfo; }
    // Sent when the look of [from, to) changed and its text did not.
    virtual void DidUpdateStyle(size_t from, size_t to) {
        (void)from;
        (void)to;
    }

    virtual ChunkedArrayTextStore* PeekAtTextStore() const = 0;
};
