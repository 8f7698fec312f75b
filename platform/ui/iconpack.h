#pragma once
// The layout of an icon pack, as the ".qnicons" section of a module holds
// it (one pack per object file that brings icons, one after the other, each
// starting at a multiple of four bytes):
//
//   "QNIC"  u32 total bytes of the pack  u32 count
//   count times: i32 resource id  u32 offset of the PNG from the pack's start  u32 its bytes
//   the PNG files
//
// all numbers little-endian.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

inline constexpr char kIconPackMagic[4] = {'Q', 'N', 'I', 'C'};
inline constexpr size_t kIconPackHeaderBytes = 12;
inline constexpr size_t kIconPackEntryBytes = 12;

// The PNG bytes of `resourceId` in a section's contents; none when no pack
// holds it or the packs are damaged.
std::optional<std::string_view> FindPackedIcon(std::string_view section, int32_t resourceId);
