#pragma once
// What lets an undo handler follow its store: it hears of every edit, tells
// the handler's own commands' edits from the others, and carries the history
// over the others (MultiLevelUndoCommandHandler::FollowStore).

#include "platform/led/markerowner.h"

#include <string>
#include <vector>

class MultiLevelUndoCommandHandler;

class UndoHistoryFollower : public MarkerOwner {
public:
    UndoHistoryFollower(MultiLevelUndoCommandHandler& handler, ChunkedArrayTextStore& store);
    ~UndoHistoryFollower() override;
    UndoHistoryFollower(const UndoHistoryFollower&) = delete;
    UndoHistoryFollower& operator=(const UndoHistoryFollower&) = delete;

    // The next edit the store announces is the handler's own.
    void ExpectOwnEdit(bool expect);

    void AboutToUpdateText(const UpdateInfo& updateInfo) override;
    void DidUpdateText(const UpdateInfo& updateInfo) override;
    ChunkedArrayTextStore* PeekAtTextStore() const override { return &fStore; }

private:
    // An edit announced and not yet made, with the text it replaces, part
    // by part (one part for a plain edit).
    struct Announced {
        const UpdateInfo* info;
        std::vector<std::u16string> removed;
    };

    MultiLevelUndoCommandHandler& fHandler;
    ChunkedArrayTextStore& fStore;
    bool fOwnExpected = false;
    const UpdateInfo* fOwn = nullptr;
    // Outermost first; an edit vetoed after it was announced is dropped by
    // the next one announced at its place, or made around it.
    std::vector<Announced> fAnnounced;
};
