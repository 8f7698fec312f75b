/*
 * Creates the one Qt application of a test program, after writing a fontconfig file if fonts are
 * to be pinned. Both environment variables have to be set before the application is constructed,
 * because they are read as it starts.
 */
#include "platform/testing/guiapplication.h"

#include "platform/testing/tempdir.h"

#include <QGuiApplication>

#include <cstdlib>
#include <fstream>

void PinTestFonts(const std::vector<std::string>& folders) {
    // Static, so that the configuration and its cache stay on the disk until the program exits,
    // not just until this call returns.
    static TempDir config("suite-fonts");
    const auto file = config / "fonts.conf";
    std::ofstream out(file);
    out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    for (const std::string& folder : folders)
        out << "  <dir>" << folder << "</dir>\n";
    out << "  <cachedir>" << (config / "cache").string() << "</cachedir>\n</fontconfig>\n";
    out.close();
    setenv("FONTCONFIG_FILE", file.c_str(), 1);
}

void StartTestGuiApplication(const std::vector<std::string>& fontFolders) {
    if (QCoreApplication::instance())
        return;
    if (!fontFolders.empty())
        PinTestFonts(fontFolders);
    // The last 0 keeps a platform that the environment already names.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QGuiApplication keeps referring to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "suite-test";
    static char* argv[] = {name, nullptr};
    // Lives as long as the program: Qt objects may be used until exit.
    new QGuiApplication(argc, argv);
}

std::vector<std::string> SuiteFontFolders() {
    return {"/usr/share/fonts/opentype/ipafont-gothic", "/usr/share/fonts/truetype/wqy",
            "/usr/share/fonts/truetype/dejavu"};
}
