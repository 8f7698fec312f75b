/*
 * Runs a table of argument lists through the parser and checks both the action and the embedding
 * flag.
 */
#include "browser/infostore/statekeepercommandline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(StateKeeperCommandLine, SwitchesAreWholeArgumentsInAnyCase) {
    struct Case {
        std::vector<const char*> arguments;
        StateKeeperAction action;
        bool embedding;
    };
    // Near misses fall back to Serve: for "--RegServer" only the first dash is dropped, and the
    // remaining "-RegServer" matches no switch. The two-argument case shows that an Embedding seen
    // first survives the early return for UnregServer.
    const std::vector<Case> cases = {
        {{}, StateKeeperAction::Serve, false},
        {{"-Embedding"}, StateKeeperAction::Serve, true},
        {{"/regserver"}, StateKeeperAction::RegServer, false},
        {{"-REGSERVER"}, StateKeeperAction::RegServer, false},
        {{"-UnregServer"}, StateKeeperAction::UnregServer, false},
        {{"-Embedding", "/UnRegServer"}, StateKeeperAction::UnregServer, true},
        {{"-xRegServer"}, StateKeeperAction::Serve, false},
        {{"-RegServerX"}, StateKeeperAction::Serve, false},
        {{"-Embedding-RegServer"}, StateKeeperAction::Serve, false},
        {{"RegServer"}, StateKeeperAction::Serve, false},
        {{"--RegServer"}, StateKeeperAction::Serve, false},
    };
    for (const Case& c : cases) {
        // The parser starts at index 1, so a program name must fill slot 0.
        std::vector<const char*> argv{"QnStateKeeper"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        StateKeeperCommandLine line = ParseStateKeeperCommandLine(int(argv.size()), argv.data());
        std::string named = c.arguments.empty() ? "(none)" : c.arguments.back();
        EXPECT_EQ(line.action, c.action) << named;
        EXPECT_EQ(line.embedding, c.embedding) << named;
    }
}

} // namespace
