#pragma once
// What the information store program was started to do: each argument
// that starts with '-' or '/' names a switch, compared whole and without
// regard to case; other switches (COM's "Embedding") mean serving.

enum class StateKeeperAction { Serve, RegServer, UnregServer };

struct StateKeeperCommandLine {
    StateKeeperAction action = StateKeeperAction::Serve;
    bool embedding = false;
};

StateKeeperCommandLine ParseStateKeeperCommandLine(int argc, const char* const* argv);
