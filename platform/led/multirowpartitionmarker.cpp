#include "platform/led/multirowpartitionmarker.h"

#include "platform/led/updateinfo.h"

#include <QTextLayout>

#include <algorithm>

MultiRowPartitionMarker::MultiRowPartitionMarker() = default;

MultiRowPartitionMarker::~MultiRowPartitionMarker() {
    if (fKeeper != nullptr) {
        fKeeper->Forget(this);
    }
}

void MultiRowPartitionMarker::InvalidateCache() {
    fDroppedEdit = fEdit;
    fLaidOut = false;
    fEdit.reset();
    fPieces.clear();
    if (fKeeper != nullptr) {
        fKeeper->Forget(this);
    }
}

void MultiRowPartitionMarker::KeepRowsBeforeEdit() {
    if (fChunked && fDroppedEdit) {
        // No row after the change is known to hold: the element may end
        // elsewhere now.
        fEdit = fDroppedEdit;
        fEdit->to = std::max(fEdit->to, size_t(int64_t(fDisplayLength) + fEdit->delta));
    }
    fDroppedEdit.reset();
}

void MultiRowPartitionMarker::DidUpdateText(const UpdateInfo& updateInfo) {
    const size_t start = GetStart();
    const bool rowsKept = fLaidOut || fEdit.has_value();
    if (!fChunked || !rowsKept || updateInfo.from < start ||
        updateInfo.from + updateInfo.length > GetEnd()) {
        InvalidateCache();
        return;
    }
    const size_t from = updateInfo.from - start;
    const size_t removed = updateInfo.to - updateInfo.from;
    const int64_t delta = int64_t(updateInfo.length) - int64_t(removed);
    if (!fEdit) {
        fEdit = Edit{from, from + updateInfo.length, delta};
    } else {
        // One changed stretch that holds both edits.
        fEdit->to = size_t(int64_t(std::max(fEdit->to, from + removed)) + delta);
        fEdit->from = std::min(fEdit->from, from);
        fEdit->delta += delta;
    }
    fLaidOut = false;
    fPieces.clear();
}

LayoutKeeper::~LayoutKeeper() {
    Clear();
}

void LayoutKeeper::Keep(MultiRowPartitionMarker* element, std::unique_ptr<QTextLayout> layout) {
    Forget(element);
    element->fLayout = std::move(layout);
    element->fKeeper = this;
    element->fOlder = fNewest;
    element->fNewer = nullptr;
    (fNewest == nullptr ? fOldest : fNewest->fNewer) = element;
    fNewest = element;
    ++fCount;
    while (fCount > fCapacity && fOldest != nullptr) {
        Forget(fOldest);
    }
}

QTextLayout* LayoutKeeper::Use(MultiRowPartitionMarker* element) {
    if (element->fKeeper != this) {
        return nullptr;
    }
    if (fNewest != element) {
        std::unique_ptr<QTextLayout> layout = std::move(element->fLayout);
        Keep(element, std::move(layout));
    }
    return element->fLayout.get();
}

void LayoutKeeper::Forget(MultiRowPartitionMarker* element) {
    if (element->fKeeper != this) {
        return;
    }
    (element->fNewer == nullptr ? fNewest : element->fNewer->fOlder) = element->fOlder;
    (element->fOlder == nullptr ? fOldest : element->fOlder->fNewer) = element->fNewer;
    element->fNewer = element->fOlder = nullptr;
    element->fKeeper = nullptr;
    element->fLayout.reset();
    --fCount;
}

void LayoutKeeper::Clear() {
    while (fNewest != nullptr) {
        Forget(fNewest);
    }
}
