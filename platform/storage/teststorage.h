#pragma once
// Compound files on disk through the storage objects, for tests and
// benchmarks: the modes the workspace uses, whole streams, whole trees.

#include "platform/storage/element.h"
#include "platform/storage/storage.h"

#include <filesystem>

// How the workspace creates and opens its root and its streams.
constexpr DWORD kCreateRootMode =
    STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED;
constexpr DWORD kOpenRootMode = STGM_READWRITE | STGM_SHARE_DENY_WRITE | STGM_TRANSACTED;
constexpr DWORD kReadRootMode = STGM_READ | STGM_SHARE_DENY_WRITE | STGM_TRANSACTED;
constexpr DWORD kNewStreamMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;
constexpr DWORD kReadStreamMode = STGM_READ | STGM_SHARE_EXCLUSIVE;

HRESULT WriteWholeStream(Storage& storage, const std::u16string& name,
                         const std::vector<BYTE>& bytes);
HRESULT ReadWholeStream(Storage& storage, const std::u16string& name, std::vector<BYTE>* bytes);

// Saves the storages and streams of a tree (not class ids, state bits or times).
HRESULT SaveTree(const Element& root, const std::filesystem::path& path);
// Loads every storage and stream.
HRESULT LoadTree(const std::filesystem::path& path, std::shared_ptr<Element>* root);
