// The document/view base as the editor's document uses it: a template makes
// documents with frames and views, frames close as the documents decide, a
// compound-file document keeps its file open and locked, saves in place or
// as a new file, and failures leave files as they were and are reported.

#include "platform/ui/compoundfiledocument.h"

#include "platform/storage/stream.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/docmanager.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/documentexceptions.h"
#include "platform/ui/filecommands.h"
#include "platform/ui/longwork.h"
#include "platform/ui/mdichildwnd.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/uitestapp.h"
#include "platform/ui/view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// TextDocument handles this id, RecordingView the next one (kCommand + 1), and kCommand + 2 has no
// handler, so the routing test can tell which target answered and when none did.
constexpr UINT kCommand = 32000;
// Kept outside the document because "deleted" is recorded by its destructor: a test reads this log
// afterwards instead of touching a pointer that no longer points at anything. SetUp clears it, so
// events from the previous test's TearDown do not leak into the next one.
std::vector<std::string> events;
// Long work of so many units, done while an open reads the file and while
// it lays out its view.
int loadingUnits = 0;
// Both counts are globals that outlive a test, so SetUp sets them back to 0; otherwise later opens
// would report progress as well.
int layingOutUnits = 0;

void WorkLong(int units) {
    // With no units no LongWork is made at all, so a test that leaves the counts at 0 sees no
    // progress, and a case can give work to one step alone.
    if (units == 0)
        return;
    LongWork work(units);
    for (int unit = 0; unit < units; ++unit)
        work.Advance(1);
}

// A document of one text, kept in the stream "Text".
class TextDocument : public CompoundFileDocument {
public:
    TextDocument() {
        Commands().OnCommand(kCommand, [this] { ++commands; });
    }
    ~TextDocument() override { events.push_back("deleted"); }

    bool OnNewDocument() override {
        events.push_back("new");
        return CompoundFileDocument::OnNewDocument();
    }
    // The framework's hook for emptying the document; the base version does nothing, so the text
    // has to be dropped here.
    void DeleteContents() override { text.clear(); }
    void PreCloseFrame(MDIChildWnd*) override { events.push_back("pre-close"); }
    // Reads the text with a single Read into a fixed buffer, so a test's text must fit in 256
    // bytes. A missing stream or a failed read leaves through ThrowIfFailed before `text` is
    // touched.
    void LoadFromStorage() override {
        std::shared_ptr<Stream> stream;
        ThrowIfFailed(
            GetRootStorage()->OpenStream(u"Text", STGM_READ | STGM_SHARE_EXCLUSIVE, &stream));
        char buffer[256];
        ULONG read = 0;
        ThrowIfFailed(stream->Read(buffer, sizeof buffer, &read));
        // The length comes from the count read, since the stream holds no terminator: "hello
        // again" comes back as exactly 11 bytes.
        text.assign(buffer, read);
        // Runs inside the load, so its units count as the reading part of an open.
        WorkLong(loadingUnits);
    }
    // Writes the text and then lets the base finish. STGM_CREATE replaces a stream of the same
    // name, so saving a shorter text in place leaves no tail of the longer one.
    void SaveToStorage() override {
        std::shared_ptr<Stream> stream;
        ThrowIfFailed(GetRootStorage()->CreateStream(
            u"Text", STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, &stream));
        ULONG written = 0;
        ThrowIfFailed(stream->Write(text.data(), ULONG(text.size()), &written));
        // The failure comes after the new bytes went into the stream but before the base class
        // finishes the save. That is the hard moment for a rollback: the tests then expect the
        // file on disk to be unchanged although the storage was already written to.
        if (failSave)
            failSave();
        CompoundFileDocument::SaveToStorage();
    }
    // Throws the code as a plain int32_t, which is not one of the library's exception kinds.
    // Success codes other than S_OK pass without a throw, since FAILED tests only for failures.
    static void ThrowIfFailed(HRESULT hr) {
        if (FAILED(hr))
            throw int32_t(hr);
    }

    std::string text;
    // Empty means that saves go through; a test sets it to a function that throws, and back to
    // nullptr to let the next save succeed.
    std::function<void()> failSave;
    int commands = 0;
};

class RecordingView : public View {
public:
    RecordingView() {
        Commands().OnCommand(kCommand + 1, [this] { ++commands; });
    }
    void OnInitialUpdate() override {
        ++initialUpdates;
        // Done before the base's initial update, so the units fall within the laying-out part of
        // an open.
        WorkLong(layingOutUnits);
        View::OnInitialUpdate();
    }
    // Keeps the sender and the hint in order of arrival and drops the hint object. The base is not
    // called, so an update has no other effect here.
    void OnUpdate(View* sender, LPARAM hint, QObject*) override {
        updates.push_back({sender, hint});
    }
    int initialUpdates = 0;
    std::vector<std::pair<View*, LPARAM>> updates;
    int commands = 0;
};

// Asks for no file name: answers with the one the test chose.
class ChoosingManager : public DocManager {
public:
    // Stands in for the file dialog. The proposed name is recorded before the answer is decided,
    // so `proposed.size()` counts the questions, cancelled ones included. An empty `chosen` acts
    // as Cancel and leaves `fileName` as it was.
    bool DoPromptFileName(std::string& fileName, UINT, DWORD, bool, DocTemplate*) override {
        proposed.push_back(fileName);
        if (chosen.empty())
            return false;
        fileName = chosen;
        return true;
    }
    std::string chosen;
    std::vector<std::string> proposed;
};

// Reads in binary mode so that two contents compare byte for byte. A file that cannot be opened
// gives an empty string, the same as an empty file, so whether a file exists has to be tested
// separately.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class DocumentTest : public testing::Test {
protected:
    void SetUp() override {
        events.clear();
        loadingUnits = 0;
        layingOutUnits = 0;
        auto made = std::make_unique<DocTemplate>(
            200, [] { return new TextDocument; }, [] { return new MDIChildWnd; },
            [] { return new RecordingView; });
        // Fields divided by line breaks; the first is empty. "Doc" is the base of new titles
        // (Doc1, Doc2), and ".tst" is the extension added to a title when a file name is proposed.
        made->SetDocString("\nDoc\nDoc\nText Files (*.tst)\n.tst\nTest.Document\nTest Document");
        // Taken before the move, after which `made` is null. The manager owns the template from
        // then on, so this pointer is good for as long as the manager lives.
        docTemplate = made.get();
        manager.AddDocTemplate(std::move(made));
    }
    void TearDown() override {
        // Closes what a test left open while the manager and the template still exist; the windows
        // let go by this are then destroyed by Settle.
        manager.CloseAllDocuments();
        Settle();
    }

    // Lets the windows destroyed so far go.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // An empty path asks the template for a new document instead of opening a file. The cast holds
    // because the template's factory makes nothing but TextDocument; a null result stays null for
    // the caller to check.
    TextDocument* NewDocument() {
        return static_cast<TextDocument*>(docTemplate->OpenDocumentFile({}, false));
    }
    // `at` throws when the document has no such view, so a wrong index fails the test instead of
    // reading past the list.
    static MDIChildWnd* FrameOf(Document* document, size_t view = 0) {
        return document->GetViews().at(view)->GetParentFrame();
    }
    static RecordingView* ViewOf(Document* document, size_t view = 0) {
        return static_cast<RecordingView*>(document->GetViews().at(view));
    }
    // The new frame brings a second view of the same document. InitialUpdateFrame has to follow
    // the creation, as it is the step that completes the frame and gives its view the initial
    // update.
    MDIChildWnd* SecondFrame(Document* document) {
        MDIChildWnd* frame = docTemplate->CreateNewFrame(document);
        docTemplate->InitialUpdateFrame(frame, document, false);
        return frame;
    }
    // Closes as the user's close box does, answering what it asks.
    std::vector<SeenDialog> CloseFrame(QWidget* frame, std::vector<int> answers = {}) {
        // Has to exist, with its answers queued in the order of the questions, before close() is
        // called: a message box blocks until something answers it.
        DialogDriver driver;
        for (int answer : answers)
            driver.Answer({answer});
        frame->close();
        // Destroys the windows before returning, so the caller can check the log for "deleted"
        // straight away. After a close that went through, the frame pointer, and the document's if
        // this was its last frame, must not be used again.
        Settle();
        return driver.Seen();
    }
    // A dialog without a message text gives an empty string, so a wrong kind of dialog shows up as
    // a failed comparison.
    static QString Text(const SeenDialog& seen) {
        auto found = seen.texts.find(kMessageBoxTextId);
        return found == seen.texts.end() ? QString() : found->second;
    }

    TempDir folder{"document-test"};
    ChoosingManager manager;
    DocTemplate* docTemplate = nullptr;
};

TEST_F(DocumentTest, NewDocumentsGetAFrameAViewAndANumberedTitle) {
    TextDocument* first = NewDocument();
    TextDocument* second = NewDocument();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetTitle(), "Doc1");
    EXPECT_EQ(second->GetTitle(), "Doc2");
    EXPECT_EQ(events, (std::vector<std::string>{"new", "new"}));
    EXPECT_EQ(ViewOf(first)->initialUpdates, 1);
    EXPECT_EQ(FrameOf(first)->windowTitle(), "Doc1");
    EXPECT_EQ(FrameOf(first)->GetActiveDocument(), first);
    EXPECT_FALSE(first->IsModified());
    EXPECT_EQ(docTemplate->GetDocuments(), (std::vector<Document*>{first, second}));

    CloseFrame(FrameOf(first));
    // The document hears of the frame's closing while it is still whole, and only then is deleted;
    // the second document is not involved.
    EXPECT_EQ(events, (std::vector<std::string>{"new", "new", "pre-close", "deleted"}));
    EXPECT_EQ(docTemplate->GetDocuments(), (std::vector<Document*>{second}));
}

TEST_F(DocumentTest, FramesOfOneDocumentAreNumberedAndTheLastOneClosesIt) {
    TextDocument* document = NewDocument();
    MDIChildWnd* first = FrameOf(document);
    MDIChildWnd* second = SecondFrame(document);
    EXPECT_EQ(first->windowTitle(), "Doc1:1");
    EXPECT_EQ(second->windowTitle(), "Doc1:2");
    // Marked as changed on purpose: the missing question below is then due to the other frame, not
    // to a document with nothing to save.
    document->SetModifiedFlag();

    // Another frame still shows it: no question, the document stays.
    EXPECT_TRUE(CloseFrame(second).empty());
    EXPECT_EQ(events, (std::vector<std::string>{"new", "pre-close"}));
    EXPECT_EQ(document->GetViews().size(), 1u);
    EXPECT_EQ(first->windowTitle(), "Doc1");

    // With the last frame the question does come, and No lets the document go with its change
    // unsaved.
    CloseFrame(first, {IDNO});
    EXPECT_EQ(events.back(), "deleted");
}

TEST_F(DocumentTest, ClosingAModifiedDocumentAsksFirst) {
    struct Case {
        const char* name;
        int answer;
        bool closed;
        bool saved;
    };
    for (const Case& test : {Case{"Cancel", IDCANCEL, false, false}, Case{"No", IDNO, true, false},
                             Case{"Yes", IDYES, true, true}}) {
        SCOPED_TRACE(test.name);
        // The checks look at the last event and at the proposals of this row alone. NewDocument
        // logs "new" right after, so `events.back()` has something to read even when Cancel keeps
        // the document.
        events.clear();
        manager.proposed.clear();
        const std::filesystem::path path = folder / (std::string(test.name) + ".tst");
        manager.chosen = path.string();
        TextDocument* document = NewDocument();
        document->text = "kept";
        document->SetModifiedFlag();
        MDIChildWnd* frame = FrameOf(document);

        // Copied now because the document may be deleted by the time the question's text is
        // compared, and because a save would change the title.
        const std::string title = document->GetTitle();

        std::vector<SeenDialog> seen = CloseFrame(frame, {test.answer});
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(Text(seen[0]), QString::fromStdString("Save changes to " + title + "?"));
        EXPECT_EQ(events.back() == "deleted", test.closed);
        EXPECT_EQ(std::filesystem::exists(path), test.saved);
        if (test.saved) {
            // The proposal is the title with the template's extension: a document titled Doc1
            // would be offered as Doc1.tst.
            EXPECT_EQ(manager.proposed, std::vector<std::string>{title + ".tst"});
            EXPECT_EQ(FileBytes(path).empty(), false);
        }
        // Cancel left the document open and still modified, so it is closed here before the next
        // row starts.
        if (!test.closed)
            manager.CloseAllDocuments();
        Settle();
    }
}

TEST_F(DocumentTest, ASavedDocumentKeepsItsFileOpenAndLocked) {
    const std::string path = (folder / "kept.tst").string();
    TextDocument* document = NewDocument();
    document->text = "hello";
    document->SetModifiedFlag();
    ASSERT_TRUE(document->DoSave(path));
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->GetPathName(), path);
    EXPECT_EQ(document->GetTitle(), "kept.tst");
    ASSERT_TRUE(document->GetRootStorage());

    // The file is the document's while it is open: another opening fails
    // and leaves nothing behind.
    {
        // Answers the one message box the failed open shows; without an answer the box would hold
        // up the test.
        DialogDriver driver;
        driver.Answer({IDOK});
        EXPECT_EQ(docTemplate->OpenDocumentFile(path, false), nullptr);
        Settle();
        ASSERT_EQ(driver.Seen().size(), 1u);
        EXPECT_EQ(Text(driver.Seen()[0]), "Failed to open document.");
    }
    // The document made for the failed open has left the template's list again.
    EXPECT_EQ(docTemplate->GetDocuments(), std::vector<Document*>{document});

    // Saved again in place, through the storage it holds.
    document->text = "hello again";
    // The text was changed without SetModifiedFlag: an explicit save writes whether or not the
    // document is marked.
    ASSERT_TRUE(document->DoFileSave());
    // The file stays locked until its document is gone, so this close must come before the open
    // below. No answer is queued, since the document was just saved.
    CloseFrame(FrameOf(document));

    auto* reopened = static_cast<TextDocument*>(docTemplate->OpenDocumentFile(path, false));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->text, "hello again");
    EXPECT_EQ(reopened->GetPathName(), path);
    EXPECT_FALSE(reopened->IsModified());
}

TEST_F(DocumentTest, AFailedSaveLeavesEveryFileAsItWas) {
    const std::filesystem::path own = folder / "own.tst";
    const std::filesystem::path other = folder / "other.tst";
    const std::filesystem::path fresh = folder / "fresh.tst";
    std::ofstream(other) << "someone else's";
    TextDocument* document = NewDocument();
    document->text = "first";
    ASSERT_TRUE(document->DoSave(own.string()));
    // The bytes of the last good save, which each failed save below must leave in place.
    const std::string saved = FileBytes(own);

    // A failure of the document's own kind passes on.
    document->text = "second";
    document->SetModifiedFlag();
    document->failSave = [] { throw int32_t(E_FAIL); };
    EXPECT_THROW(document->DoFileSave(), int32_t);
    EXPECT_EQ(FileBytes(own), saved);
    EXPECT_TRUE(document->IsModified());

    // A failure of the library's kinds is reported; Save As over another
    // file keeps that file, to a new name leaves no file.
    document->failSave = [] {
        throw PlatformFileException{PlatformFileException::diskFull, 28, {}};
    };
    // One target exists and one does not, as the two need different outcomes: the old content
    // kept, or no file left over. The empty path passed to DoSave makes it ask the manager, which
    // answers with `chosen`.
    for (const std::filesystem::path& target : {other, fresh}) {
        manager.chosen = target.string();
        DialogDriver driver;
        driver.Answer({IDOK});
        EXPECT_FALSE(document->DoSave({}));
        ASSERT_EQ(driver.Seen().size(), 1u);
        EXPECT_EQ(Text(driver.Seen()[0]), "Destination disk drive is full.");
    }
    EXPECT_EQ(FileBytes(other), "someone else's");
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_EQ(document->GetPathName(), own.string());
    EXPECT_EQ(FileBytes(own), saved);

    // The document still holds its own file: saving in place works.
    document->failSave = nullptr;
    ASSERT_TRUE(document->DoFileSave());
    // The text is still "second" from before the failures, so the bytes must differ now; equal
    // bytes would mean that this save never reached the file.
    EXPECT_NE(FileBytes(own), saved);
}

TEST_F(DocumentTest, ACopyIsSavedWithoutTakingItsName) {
    const std::string own = (folder / "own.tst").string();
    const std::string copy = (folder / "copy.tst").string();
    TextDocument* document = NewDocument();
    document->text = "original";
    ASSERT_TRUE(document->DoSave(own));
    ASSERT_TRUE(document->DoSave(copy, false));
    EXPECT_EQ(document->GetPathName(), own);
    ElementStat stat;
    // A flag of 0 asks Stat for the name too, which shows that the storage held after saving the
    // copy is still the one on the document's own file.
    ASSERT_EQ(document->GetRootStorage()->Stat(&stat, 0), S_OK);
    EXPECT_EQ(std::filesystem::path(stat.name), std::filesystem::path(own));
    // The copy is no one's: it opens.
    auto* opened = static_cast<TextDocument*>(docTemplate->OpenDocumentFile(copy, false));
    // Had the document kept hold of the copy, this open would fail as it does for a file that is
    // locked.
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->text, "original");
}

TEST_F(DocumentTest, OpeningAFileThatIsNoneFails) {
    const std::filesystem::path notCompound = folder / "plain.tst";
    std::ofstream(notCompound) << "plain text";
    for (const std::filesystem::path& path : {folder / "missing.tst", notCompound}) {
        SCOPED_TRACE(path.string());
        DialogDriver driver;
        driver.Answer({IDOK});
        EXPECT_EQ(docTemplate->OpenDocumentFile(path.string(), false), nullptr);
        Settle();
        ASSERT_EQ(driver.Seen().size(), 1u);
        EXPECT_EQ(Text(driver.Seen()[0]), "Failed to open document.");
        EXPECT_TRUE(docTemplate->GetDocuments().empty());
        EXPECT_EQ(events.back(), "deleted");
    }
}

TEST_F(DocumentTest, ReportsSayWhatFailed) {
    struct Case {
        const char* name;
        std::exception_ptr failure;
        bool saving;
        const char* text; // none: nothing is shown
    };
    using File = PlatformFileException;
    using Archive = PlatformArchiveException;
    // One row for each way a failure is turned into a text. Denied access depends on `saving`,
    // while the kinds without a text of their own (the other archive, file and storage failures)
    // fall back to the default id passed in. The path given is /some/where/doc.tst, but the
    // messages name only doc.tst.
    const Case cases[] = {
        {"Cancelled", std::make_exception_ptr(PlatformUserException{}), false, nullptr},
        {"EndOfArchive", std::make_exception_ptr(Archive{Archive::endOfFile, {}}), false,
         "Unexpected file format."},
        {"OtherArchive", std::make_exception_ptr(Archive{Archive::genericException, {}}), false,
         "Failed to open document."},
        {"NotFound", std::make_exception_ptr(File{File::fileNotFound, 2, {}}), false,
         "doc.tst\nCannot find this file.\nPlease verify that the correct path and file name "
         "are given."},
        {"DeniedReading", std::make_exception_ptr(File{File::accessDenied, 13, {}}), false,
         "Unable to read from doc.tst, it is opened by someone else."},
        {"DeniedWriting", std::make_exception_ptr(File{File::accessDenied, 13, {}}), true,
         "Unable to write to doc.tst, it is read-only or opened by someone else."},
        {"OtherFile", std::make_exception_ptr(File{File::hardIO, 5, {}}), true,
         "Failed to save document."},
        {"Storage", std::make_exception_ptr(PlatformOleException{STG_E_LOCKVIOLATION}), true,
         "Failed to save document."},
    };
    TextDocument* document = NewDocument();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        DialogDriver driver;
        driver.Answer({IDOK});
        document->ReportSaveLoadException("/some/where/doc.tst", test.failure, test.saving,
                                          test.saving ? AFX_IDP_FAILED_TO_SAVE_DOC
                                                      : AFX_IDP_FAILED_TO_OPEN_DOC);
        // A cancel by the user is no failure to report, so the queued answer goes unused.
        if (!test.text) {
            EXPECT_TRUE(driver.Seen().empty());
            continue;
        }
        ASSERT_EQ(driver.Seen().size(), 1u);
        EXPECT_EQ(Text(driver.Seen()[0]), test.text);
    }
}

TEST_F(DocumentTest, ViewsHearOfChangesAndCommandsReachTheDocument) {
    TextDocument* document = NewDocument();
    SecondFrame(document);
    RecordingView* first = ViewOf(document, 0);
    RecordingView* second = ViewOf(document, 1);
    // Setting up the frames may already have sent updates; clearing both lists leaves only the
    // call below to be counted.
    first->updates.clear();
    second->updates.clear();
    document->UpdateAllViews(first, 7);
    EXPECT_TRUE(first->updates.empty());
    ASSERT_EQ(second->updates.size(), 1u);
    EXPECT_EQ(second->updates[0], std::make_pair(static_cast<View*>(first), LPARAM(7)));

    // The frame asks its view, the view its document.
    MDIChildWnd* frame = FrameOf(document);
    // The three ids end at different places: kCommand passes the view and is handled by the
    // document, kCommand + 1 stops at the view, and kCommand + 2 finds no handler, so the call
    // returns false.
    EXPECT_TRUE(frame->OnCmdMsg(kCommand, CommandCode::Execute, nullptr));
    EXPECT_TRUE(frame->OnCmdMsg(kCommand + 1, CommandCode::Execute, nullptr));
    EXPECT_FALSE(frame->OnCmdMsg(kCommand + 2, CommandCode::Execute, nullptr));
    EXPECT_EQ(document->commands, 1);
    EXPECT_EQ(first->commands, 1);
}

TEST_F(DocumentTest, FileMenuCommandsSaveAndCloseTheDocument) {
    TextDocument* document = NewDocument();
    document->text = "first";
    document->SetModifiedFlag();
    MDIChildWnd* frame = FrameOf(document);

    // Save without a name asks for one.
    manager.chosen = (folder / "saved.tst").string();
    ASSERT_TRUE(frame->OnCmdMsg(ID_FILE_SAVE, CommandCode::Execute, nullptr));
    // The number of proposals tells whether the user was asked: 1 after the first save, still 1
    // after saving in place, 2 after Save As.
    EXPECT_EQ(manager.proposed.size(), 1u);
    EXPECT_EQ(document->GetPathName(), manager.chosen);
    EXPECT_FALSE(document->IsModified());

    // Save again: in place, no question; Save As always asks.
    document->text = "second";
    document->SetModifiedFlag();
    frame->OnCmdMsg(ID_FILE_SAVE, CommandCode::Execute, nullptr);
    EXPECT_EQ(manager.proposed.size(), 1u);
    manager.chosen = (folder / "other.tst").string();
    frame->OnCmdMsg(ID_FILE_SAVE_AS, CommandCode::Execute, nullptr);
    EXPECT_EQ(manager.proposed.size(), 2u);
    EXPECT_EQ(document->GetPathName(), manager.chosen);

    // Close: unmodified, it closes without a question.
    DialogDriver driver;
    frame->OnCmdMsg(ID_FILE_CLOSE, CommandCode::Execute, nullptr);
    Settle();
    EXPECT_TRUE(driver.Seen().empty());
    EXPECT_TRUE(docTemplate->GetDocuments().empty());
}

TEST_F(DocumentTest, FramesJoinTheMainWindowsArea) {
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    // Frames look for the area through the application's main window, so it has to be set before
    // the document is opened.
    App().SetMainWindow(&main);
    TextDocument* document = static_cast<TextDocument*>(docTemplate->OpenDocumentFile({}, true));
    MDIChildWnd* frame = FrameOf(document);
    ASSERT_TRUE(frame->GetMdiSubWindow());
    EXPECT_EQ(area->currentSubWindow(), frame->GetMdiSubWindow());
    EXPECT_EQ(area->currentSubWindow()->windowTitle(), "Doc1");
    // The sub-window's close box asks the frame.
    document->SetModifiedFlag();
    // Closes the sub-window rather than the frame inside it; the question still appears, and
    // Cancel keeps both.
    EXPECT_EQ(Text(CloseFrame(frame->GetMdiSubWindow(), {IDCANCEL}).at(0)),
              "Save changes to Doc1?");
    EXPECT_EQ(area->subWindowList().size(), 1);
    // Done here and not left to TearDown, because `main` and its area are locals that are gone by
    // then.
    manager.CloseAllDocuments();
    Settle();
    EXPECT_TRUE(area->subWindowList().isEmpty());
    // The application object outlives this test, so it must not keep a pointer to the local
    // window.
    App().SetMainWindow(nullptr);
}

// The main window's title shows one share for an open, rising from reading
// the file to laying out its view, and the plain title after it.
TEST_F(DocumentTest, AnOpenShowsOneRisingShare) {
    const std::string path = (folder / "long.tst").string();
    TextDocument* saved = NewDocument();
    saved->text = "long";
    ASSERT_TRUE(saved->DoSave(path));
    // Gives up the lock on the file so that the cases below can open it.
    CloseFrame(FrameOf(saved));

    QMainWindow main;
    main.setWindowTitle("Main");
    main.setCentralWidget(new QMdiArea);
    main.show();
    App().SetMainWindow(&main);
    std::vector<int> shares;
    // Watches the main window's title and keeps the number from titles that begin with a share:
    // "[85%] Main" adds 85, and plain "Main" adds nothing.
    struct Titles : QObject {
        QMainWindow* main;
        std::vector<int>* shares;
        bool eventFilter(QObject* receiver, QEvent* event) override {
            static const QRegularExpression share(QStringLiteral(R"(^\[(\d+)%\] )"));
            if (receiver == main && event->type() == QEvent::WindowTitleChange) {
                if (const QRegularExpressionMatch match = share.match(main->windowTitle());
                    match.hasMatch())
                    shares->push_back(match.captured(1).toInt());
            }
            // False lets the event go on to the window; the filter only listens.
            return false;
        }
    } titles;
    titles.main = &main;
    titles.shares = &shares;
    main.installEventFilter(&titles);

    struct Case {
        const char* what;
        int loading;
        int layingOut;
        std::vector<int> shares;
    };
    // Reading covers the first 80 percent of an open and laying out the last 20. Four units of
    // reading give steps of 20 (20 to 80), four of layout steps of 5 (85 to 100), and two of
    // layout steps of 10 (90, 100). A step without work reports nothing, so reading alone ends at
    // 80.
    const Case cases[] = {
        {"both steps", 4, 4, {20, 40, 60, 80, 85, 90, 95, 100}},
        {"reading alone", 4, 0, {20, 40, 60, 80}},
        {"laying out alone", 0, 2, {90, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shares.clear();
        loadingUnits = c.loading;
        layingOutUnits = c.layingOut;
        TextDocument* opened =
            static_cast<TextDocument*>(docTemplate->OpenDocumentFile(path, true));
        ASSERT_TRUE(opened);
        EXPECT_EQ(shares, c.shares);
        EXPECT_EQ(main.windowTitle(), "Main");
        // Each case opens the same file, which stays locked until this document has closed.
        CloseFrame(FrameOf(opened));
    }
    main.removeEventFilter(&titles);
    App().SetMainWindow(nullptr);
}

} // namespace
