#pragma once
// A workspace file that cannot be opened: damaged, or without one of the
// streams every workspace must have. Thrown by value; the editor's exception
// report names them (the more particular kind first).

struct WorkspaceFileCorrupted {};

struct WorkspaceFileCorrupted_NoSubStreamFound : WorkspaceFileCorrupted {};
