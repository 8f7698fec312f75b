#include "platform/led/multirowpartitionmarker.h"

#include <QTextLayout>

MultiRowPartitionMarker::MultiRowPartitionMarker() = default;

MultiRowPartitionMarker::~MultiRowPartitionMarker() {
    if (fKeeper != nullptr) {
        fKeeper->Forget(this);
    }
}

void MultiRowPartitionMarker::InvalidateCache() {
    fLaidOut = false;
    if (fKeeper != nullptr) {
        fKeeper->Forget(this);
    }
}

void MultiRowPartitionMarker::DidUpdateText(const UpdateInfo& updateInfo) {
    (void)updateInfo;
    InvalidateCache();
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
