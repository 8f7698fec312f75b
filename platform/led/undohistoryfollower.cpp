#include "platform/led/undohistoryfollower.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/multilevelundocommandhandler.h"

#include <algorithm>

namespace {

// More text than this replaced behind the history's back costs more to
// carry than the history is worth.
constexpr size_t kMostCarried = size_t(1) << 20;

// The parts of an edit; a plain edit is one.
std::vector<EditPart> PartsOf(const UpdateInfo& info) {
    if (!info.parts.empty())
        return {info.parts.begin(), info.parts.end()};
    return {{info.from, info.to, info.length}};
}

} // namespace

UndoHistoryFollower::UndoHistoryFollower(MultiLevelUndoCommandHandler& handler,
                                         ChunkedArrayTextStore& store)
    : fHandler(handler), fStore(store) {
    store.AddMarkerOwner(this);
}

UndoHistoryFollower::~UndoHistoryFollower() {
    fStore.RemoveMarkerOwner(this);
}

void UndoHistoryFollower::ExpectOwnEdit(bool expect) {
    fOwnExpected = expect;
    fOwn = nullptr;
}

void UndoHistoryFollower::AboutToUpdateText(const UpdateInfo& info) {
    if (fOwnExpected) {
        // Owners hear of an edit before its markers, whose listeners may
        // edit the text meanwhile: the first edit announced is the command's.
        fOwnExpected = false;
        fOwn = &info;
        return;
    }
    std::erase_if(fAnnounced, [&](const Announced& announced) { return announced.info == &info; });
    if (!fHandler.HasHistory())
        return;
    if (fHandler.IsReplaying() || !fHandler.DescribesText()) {
        fHandler.Commit();
        return;
    }
    Announced announced{&info, {}};
    size_t total = 0;
    for (const EditPart& part : PartsOf(info)) {
        total += part.to - part.from;
        if (total > kMostCarried) {
            fHandler.Commit();
            return;
        }
        announced.removed.push_back(fStore.GetText(part.from, part.to));
    }
    fAnnounced.push_back(std::move(announced));
}

void UndoHistoryFollower::DidUpdateText(const UpdateInfo& info) {
    if (&info == fOwn) {
        fOwn = nullptr;
        return;
    }
    const auto found = std::find_if(fAnnounced.rbegin(), fAnnounced.rend(),
                                    [&](const Announced& a) { return a.info == &info; });
    if (found == fAnnounced.rend()) {
        // Not announced while the history was kept: nothing to carry.
        return;
    }
    Announced announced = std::move(*found);
    // Those announced after it and not made were vetoed.
    fAnnounced.erase(std::prev(found.base()), fAnnounced.end());
    if (!fHandler.HasHistory())
        return;
    // The parts one after the other, the last first: each then lies where
    // the text before the edit had it.
    const std::vector<EditPart> parts = PartsOf(info);
    std::vector<size_t> textAt(parts.size());
    size_t offset = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
        textAt[k] = offset + (parts[k].from - info.from);
        offset += parts[k].length - (parts[k].to - parts[k].from);
    }
    for (size_t k = parts.size(); k-- > 0;) {
        CarriedEdit edit{parts[k].from, parts[k].to, std::move(announced.removed[k]),
                         std::u16string(info.text + textAt[k], parts[k].length)};
        fHandler.CarryOver(std::move(edit), fStore.GetTextState());
    }
}
