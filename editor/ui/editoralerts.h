#pragma once
// The editor's error alerts, shared by its windows, its document and its
// catch handlers. (The confirmation alert with a remembered switch is the
// framework's PostEditedDialog::AskIfEnabled, which reads the editor's
// preference file.)

#include <string>

struct PlatformFileException;

// The error alert 304 with the message (8-bit text); when showing it fails,
// the exclamation beep instead.
void AlertErrorMessage(const std::string& message);
// What went wrong in words, in the UI language: "Sharing violation
// exception.", a missing file, permission denied or a full disk;
// "Miscellaneous file exception." for any other cause.
void AlertFileException(const PlatformFileException& failure);
