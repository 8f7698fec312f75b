// A thousand documents opened, put to work and closed one after another
// leave nothing behind: no thread, marker, registry watch, COM object,
// application lock or document.

#include "editor/document/documenttesting.h"

#include "framework/appcommodule.h"
#include "framework/deferredfreeing.h"
#include "framework/registrykeywatcher.h"
#include "platform/com/liveobjects.h"
#include "platform/engine/standin/standinobject.h"
#include "platform/led/marker.h"
#include "platform/ui/mdichildwnd.h"
#include "platform/win/reusedthreads.h"

#include <QCoreApplication>

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace {

struct Leftovers {
    // Without the workers' own threads, which wait for the next worker.
    size_t threads = 0;
    size_t markers = 0;
    int watches = 0;
    size_t comObjects = 0;
    long standInObjects = 0;
    LONG appLocks = 0;
    size_t documents = 0;

    bool operator==(const Leftovers&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Leftovers& counts) {
    return out << "threads " << counts.threads << ", markers " << counts.markers << ", watches "
               << counts.watches << ", COM objects " << counts.comObjects << ", stand-in objects "
               << counts.standInObjects << ", application locks " << counts.appLocks
               << ", documents " << counts.documents;
}

Leftovers Count() {
    Leftovers counts;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++counts.threads;
    counts.threads -= ReusedThreadCount();
    counts.markers = Marker::LiveCount();
    counts.watches = RegistryKeyWatcher::LiveWatchCount();
    counts.comObjects = LiveComObjectCount();
    counts.standInObjects = StandInObjectsAlive();
    counts.appLocks = AppComModule::Current()->GetLockCount();
    counts.documents = TranslatorAssistantDoc::AllDocuments().size();
    return counts;
}

// Counted again after `before`: fewer threads or objects than then leave
// nothing behind (the first document's may have been ending when `before`
// was counted).
Leftovers CountSince(const Leftovers& before) {
    Leftovers counts = Count();
    counts.threads = std::max(counts.threads, before.threads);
    counts.comObjects = std::max(counts.comObjects, before.comObjects);
    counts.standInObjects = std::max(counts.standInObjects, before.standInObjects);
    return counts;
}

class DocumentLifetime : public DocumentTest {
protected:
    // Opens a document, scans and translates its text, and closes its window.
    void OpenWorkAndClose() {
        TranslatorAssistantDoc* document = NewDocument();
        Activate(document);
        SetSource(document, u"Good dog. Bad cat.");
        ASSERT_TRUE(ScanToTheEnd(document));
        document->GetSentenceDatabase().GetSentence(1).SetNeedsTranslation(true);
        document->RequestTranslation(0, TranslatorAssistantDoc::kLastSentence);
        ASSERT_TRUE(IdleUntil(document, [&] { return !document->IsTranslationPending(); }));
        ASSERT_EQ(document->GetSentenceDatabase().GetSentence(1).GetTrgText(), u"悪い猫。");
        document->SetModifiedFlag(false);
        MDIChildWnd* frame = document->GetViews().front()->GetParentFrame();
        windows.activeFrame = nullptr;
        frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(DocumentLifetime, AThousandDocumentsLeaveNothingBehind) {
    // The first document starts what lives as long as the program (the COM
    // transport's thread).
    OpenWorkAndClose();
    ASSERT_TRUE(WaitForNoWorkers());
    // Its contents are freed in the window's idle time.
    ASSERT_TRUE(WaitFor([] { return !DeferredFreeing::Pending(); }));
    const Leftovers before = Count();
    EXPECT_EQ(before.documents, 0u);
    EXPECT_EQ(before.watches, 0);
    for (int round = 0; round < 1000 && !HasFatalFailure(); ++round)
        OpenWorkAndClose();
    WaitFor([&] { return CountSince(before) == before; });
    EXPECT_EQ(CountSince(before), before);
}

} // namespace
