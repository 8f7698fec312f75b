// For the test that kills a saving process: opens the workspace SOURCE,
// writes "loaded" on standard output, then saves it as TARGET (a new file
// put in the place of any old one) and writes "saved".

#include "editor/document/workspacecontent.h"
#include "platform/storage/teststorage.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: workspace_save_peer SOURCE TARGET\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The error window the reading logs to is a window.
    QApplication app(argc, argv);
    std::shared_ptr<Storage> source;
    WorkspaceContent content;
    if (FAILED(StgOpenStorage(argv[1], kReadRootMode, &source)) ||
        !ReadWorkspaceContent(*source, content))
        return 1;
    source.reset();
    std::puts("loaded");
    std::fflush(stdout);
    std::shared_ptr<Storage> target;
    if (FAILED(StgCreateDocfile(argv[2], kCreateRootMode, &target)))
        return 1;
    try {
        WriteWorkspaceContent(*target, content);
    } catch (...) {
        return 1;
    }
    std::puts("saved");
    return 0;
}
