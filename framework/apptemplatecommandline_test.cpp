/*
 * Checks which arguments count as the registration switch, and that a document path is kept apart
 * from the switches. A table of cases drives the first check; the second runs the same arguments
 * through both command line classes.
 */
#include "framework/apptemplatecommandline.h"

#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the arguments given and whether RegServer must be found in them.
struct SwitchCase {
    // Becomes part of the test's name, so it has to be unique and may hold only letters, digits
    // and underscores.
    const char* name;
    std::vector<std::string> arguments;
    bool registers;
};

class RegServerSwitch : public testing::TestWithParam<SwitchCase> {};

TEST_P(RegServerSwitch, IsFoundOnlyAsAWholeArgument) {
    AppTemplateCommandLine commandLine(GetParam().arguments);
    EXPECT_EQ(commandLine.HasSwitch("RegServer"), GetParam().registers);
}

// The negative rows guard against loose matching. Only one leading character is cut, so
// "--RegServer" could at best yield "-RegServer", and a file name inside the same argument makes
// the whole name differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegServerSwitch,
    testing::Values(SwitchCase{"slash", {"/RegServer"}, true},
                    SwitchCase{"dash_any_case", {"-regSERVER"}, true},
                    SwitchCase{"trailing_blanks", {"-RegServer  "}, true},
                    SwitchCase{"among_others", {"-Embedding", "/RegServer"}, true},
                    SwitchCase{"blank_after_delimiter", {"- RegServer"}, false},
                    SwitchCase{"followed_by_a_file_name", {"-RegServer file.twk"}, false},
                    SwitchCase{"path_with_dash_and_slash", {"/home/u/x-RegServer"}, false},
                    SwitchCase{"path_ending_in_the_name", {"/tmp/RegServer"}, false},
                    SwitchCase{"two_delimiters", {"--RegServer"}, false},
                    SwitchCase{"lone_delimiter", {"-"}, false}, SwitchCase{"nothing", {}, false}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

TEST(AppTemplateCommandLine, KeepsTheWholeCommandLineAndTheFileName) {
    TempDir folder;
    // The dash inside the file name must not make the path a switch.
    std::string document = (folder / "my-doc.twk").string();
    AppTemplateCommandLine commandLine({"-Embedding", document});
    EXPECT_EQ(commandLine.switches(), std::vector<std::string>{"Embedding"});
    EXPECT_EQ(commandLine.commandLine(), "-Embedding " + document);

    CCommandLineInfo info;
    ParseCommandLine(info, {"-Embedding", document});
    EXPECT_TRUE(info.m_bRunEmbedded);
    EXPECT_EQ(info.m_strFileName, document);
}

} // namespace
