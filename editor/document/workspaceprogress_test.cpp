// Saving and opening a large workspace: the main window's title tells the
// share done, the program's timers keep running, a second save and a close
// asked for meanwhile are refused, and the file opens as it was saved; what
// the user types while it is written stays in the document, not the file.

#include "editor/document/documenttesting.h"
#include "editor/document/sentencedatabase_testing.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/mdichildwnd.h"
#include "platform/ui/uiapplication.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

#include <filesystem>

namespace {

constexpr int kSentences = 20000;

class WorkspaceProgress : public DocumentTest {
protected:
    // While the work runs: how often a zero timer fired, the titles the main
    // window showed, and what a save and a close asked for at the first tick gave.
    struct Seen {
        int ticks = 0;
        QStringList titles;
        bool secondSaved = false;
        bool closed = false;
    };

    template <typename Work> Seen WhileTicking(TranslatorAssistantDoc* document, Work work) {
        Seen seen;
        QWidget* main = UiApplication::Instance()->MainWindow();
        const QMetaObject::Connection titles =
            QObject::connect(main, &QWidget::windowTitleChanged,
                             [&](const QString& title) { seen.titles << title; });
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (seen.ticks++ > 0 || !document)
                return;
            seen.secondSaved = document->DoSave((folder / "second.twk").string());
            seen.closed = document->GetViews().front()->GetParentFrame()->close();
        });
        timer.start();
        work();
        timer.stop();
        QObject::disconnect(titles);
        return seen;
    }

    // Every title shown but the last tells a share done, rising.
    static void ExpectProgress(const Seen& seen, const QString& title) {
        ASSERT_GE(seen.titles.size(), 3);
        EXPECT_EQ(seen.titles.back(), title);
        const QRegularExpression share(QStringLiteral("^\\[(\\d+)%\\] (.*)$"));
        int last = -1;
        for (qsizetype i = 0; i + 1 < seen.titles.size(); ++i) {
            const QRegularExpressionMatch match = share.match(seen.titles[i]);
            ASSERT_TRUE(match.hasMatch()) << seen.titles[i].toStdString();
            EXPECT_EQ(match.captured(2), title);
            EXPECT_GT(match.captured(1).toInt(), last);
            last = match.captured(1).toInt();
        }
        EXPECT_GT(seen.ticks, 0);
    }

    TempDir folder;
};

std::vector<SentencePair> LargeDocument() {
    std::vector<SentencePair> sentences;
    for (int i = 0; i < kSentences; ++i) {
        const std::u16string number = QString::number(i).toStdU16String();
        sentences.emplace_back(u"Sentence " + number + std::u16string(150, u'a') + u". ",
                               u"文 " + number + std::u16string(100, u'訳'));
    }
    return sentences;
}

TEST_F(WorkspaceProgress, LargeWorkspacesSaveAndOpenShowingProgressWhileTheProgramRuns) {
    TranslatorAssistantDoc* document = NewDocument();
    const std::vector<SentencePair> sentences = LargeDocument();
    Load(document->GetSentenceDatabase(), sentences);
    document->GetSentenceDatabase().GetSentence(7).SetBookmarked(true);
    QWidget* main = UiApplication::Instance()->MainWindow();
    main->setWindowTitle(QStringLiteral("Editor"));
    // The share shows in the title of a window that shows.
    main->show();
    const auto hide = qScopeGuard([main] { main->hide(); });
    const std::string workspace = (folder / "large.twk").string();

    bool saved = false;
    const Seen saving = WhileTicking(document, [&] { saved = document->DoSave(workspace); });
    ASSERT_TRUE(saved);
    ExpectProgress(saving, QStringLiteral("Editor"));
    EXPECT_FALSE(saving.secondSaved);
    EXPECT_FALSE(std::filesystem::exists(folder / "second.twk"));
    EXPECT_FALSE(saving.closed);
    ASSERT_EQ(docTemplate->GetDocuments().size(), 1u);
    CloseAll();

    TranslatorAssistantDoc* opened = nullptr;
    const Seen opening = WhileTicking(nullptr, [&] {
        opened =
            static_cast<TranslatorAssistantDoc*>(docTemplate->OpenDocumentFile(workspace, false));
    });
    ASSERT_NE(opened, nullptr);
    ExpectProgress(opening, QStringLiteral("Editor"));
    SentenceDatabase& database = opened->GetSentenceDatabase();
    EXPECT_EQ(Texts(database), sentences);
    EXPECT_TRUE(database.GetSentence(7).IsBookmarked());
    EXPECT_FALSE(database.GetSentence(8).IsBookmarked());
}

TEST_F(WorkspaceProgress, TypingWhileAWorkspaceIsWrittenStaysInTheDocument) {
    TranslatorAssistantDoc* document = NewDocument();
    const std::vector<SentencePair> sentences = LargeDocument();
    SentenceDatabase& database = document->GetSentenceDatabase();
    Load(database, sentences);
    const std::string workspace = (folder / "typed.twk").string();
    // The user types at the start of the first translation as soon as the
    // window answers.
    QTimer typing;
    typing.setSingleShot(true);
    typing.setInterval(0);
    bool typed = false;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        ChunkedArrayTextStore& store = database.GetTrgTextStore();
        store.Replace(0, 0, u"typed ");
        typed = true;
    });
    typing.start();
    ASSERT_TRUE(document->DoSave(workspace));
    ASSERT_TRUE(typed) << "the window answered while the workspace was written";
    EXPECT_EQ(database.GetSentence(0).GetTrgText(), u"typed " + sentences[0].second);
    EXPECT_TRUE(document->IsModified());
    CloseAll();

    auto* opened =
        static_cast<TranslatorAssistantDoc*>(docTemplate->OpenDocumentFile(workspace, false));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(Texts(opened->GetSentenceDatabase()), sentences);
    EXPECT_FALSE(opened->IsModified());
}

} // namespace
