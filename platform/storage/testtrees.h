#pragma once
// Element trees and file bytes for the compound file tests.

#include "platform/storage/element.h"

#include <string>
#include <vector>

// Bytes that differ from stream to stream and from offset to offset.
std::vector<BYTE> PatternBytes(size_t size, int seed);

// `piece` `times` over, for long names.
std::string RepeatText(const std::string& piece, size_t times);

std::shared_ptr<Element> NewRoot();
Element& AddStorage(Element& parent, const std::u16string& name);
Element& AddStream(Element& parent, const std::u16string& name, std::vector<BYTE> data);

// A root with streams of every size boundary of the format (0, 1, 63, 64,
// 4095, 4096, 4097 bytes and `largeSize`), and a storage holding two more.
std::shared_ptr<Element> BoundaryTree(size_t largeSize);
