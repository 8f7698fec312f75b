/*
 * Loads real shared libraries, whose paths the build supplies as macros, and checks that an
 * importer binds its functions all together or not at all. Each test picks the library through
 * QN_PDF_LIBRARY before it calls Load, since the path is worked out during that call. Whether a
 * library was freed is asked of the dynamic loader itself, through stillLoaded.
 */
#include "editor/document/cpdfimporter.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <optional>

namespace {

// QN_PDF_LIBRARY for one test: set to a path, or unset.
class LibrarySetting {
public:
    explicit LibrarySetting(const std::optional<std::string>& path) {
        if (path)
            setenv("QN_PDF_LIBRARY", path->c_str(), 1);
        else
            unsetenv("QN_PDF_LIBRARY");
    }
    ~LibrarySetting() { unsetenv("QN_PDF_LIBRARY"); }
    LibrarySetting(const LibrarySetting&) = delete;
    LibrarySetting& operator=(const LibrarySetting&) = delete;
};

// RTLD_NOLOAD gives a handle only when the library is already in the process, and loads nothing. A
// handle it does give counts as one more use, so it is closed again; otherwise the probe itself
// would keep the library loaded.
bool stillLoaded(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

struct LoadCase {
    const char* name;
    std::optional<std::string> setting;
    bool loads;
};

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

class LoadingTheLibrary : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadingTheLibrary, BindsAllFourFunctionsOrNone) {
    LibrarySetting setting(GetParam().setting);
    CPDFImporter importer;
    const bool loads = GetParam().loads;
    EXPECT_EQ(importer.Load(), loads);
    EXPECT_EQ(importer.IsLoaded(), loads);
    EXPECT_EQ(importer.InitPdfReading != nullptr, loads);
    EXPECT_EQ(importer.EndPdfReading != nullptr, loads);
    EXPECT_EQ(importer.GetPageText != nullptr, loads);
    EXPECT_EQ(importer.Free_GetPageText != nullptr, loads);
    // After a success this returns early on the module held; after a failure it goes through the
    // whole attempt again.
    EXPECT_EQ(importer.Load(), loads) << "a second load";
}

INSTANTIATE_TEST_SUITE_P(
    Places, LoadingTheLibrary,
    testing::ValuesIn(std::vector<LoadCase>{
        {"BesideTheProgram", std::nullopt, true},
        {"WhereTheSettingSays", std::string(PDF_LIBRARY), true},
        {"SettingNamesAMissingFile", std::string("/nonexistent/pdfdll.so"), false},
        {"LibraryLackingAFunction", std::string(PDF_LIBRARY_LACKING_A_FUNCTION), false},
    }),
    [](const auto& info) { return info.param.name; });

TEST(CPDFImporter, FreesItsLibraryWhenItGoesOrCannotUseIt) {
    {
        LibrarySetting setting(std::string(PDF_LIBRARY_LACKING_A_FUNCTION));
        CPDFImporter importer;
        EXPECT_FALSE(importer.Load());
        // Asked while the importer still lives, so it is Load that freed the library and not the
        // destructor.
        EXPECT_FALSE(stillLoaded(PDF_LIBRARY_LACKING_A_FUNCTION));
    }
    {
        LibrarySetting setting(std::string(PDF_FAKE_LIBRARY));
        auto importer = std::make_unique<CPDFImporter>();
        ASSERT_TRUE(importer->Load());
        EXPECT_TRUE(stillLoaded(PDF_FAKE_LIBRARY));
        importer.reset();
        EXPECT_FALSE(stillLoaded(PDF_FAKE_LIBRARY));
    }
}

TEST(CPDFImporter, TheProgramKeepsAnImporterOnlyWhenItsLibraryLoads) {
    {
        // The failing start has to come first: a failed load leaves the importer already in place
        // untouched, so after a successful start the null check would not hold.
        LibrarySetting setting(std::string("/nonexistent/pdfdll.so"));
        StartPdfImporter();
        EXPECT_EQ(ThePdfImporter(), nullptr);
    }
    {
        LibrarySetting setting(std::string(PDF_FAKE_LIBRARY));
        StartPdfImporter();
        ASSERT_NE(ThePdfImporter(), nullptr);
        EXPECT_TRUE(ThePdfImporter()->IsLoaded());
    }
    // The setting is gone by now; freeing works from the handle the importer holds and needs no
    // path.
    EndPdfImporter();
    EXPECT_EQ(ThePdfImporter(), nullptr);
    EXPECT_FALSE(stillLoaded(PDF_FAKE_LIBRARY));
}

} // namespace
