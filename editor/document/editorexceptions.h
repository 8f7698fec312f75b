#pragma once
// What the editor's commands and its workspace files throw for the user to
// hear of; the editor's exception report names each in the UI language.

// A workspace is saved only under its own extension; other formats go
// through Export.
struct CannotSaveToFileWithThatSuffix {};
// The current engine lacks what the command needs.
struct FeatureNotSupportedBySelectedEngine {};
// The command does not apply to what is selected.
struct NoAcceptableSelectionForThatOperation {};
// A workspace file that cannot be read.
struct WorkspaceFileCorrupted {};
// One whose important section is missing.
struct WorkspaceFileCorrupted_NoSubStreamFound : WorkspaceFileCorrupted {};
// A file that could not be read or written.
struct FileException {};
