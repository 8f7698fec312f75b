/*
 * Builds repeatable test data: byte patterns fixed by size and seed, long names, and element trees
 * put together in memory. BoundaryTree combines the other helpers and gives each stream a seed of
 * its own, so content that ends up in the wrong stream shows.
 */
#include "platform/storage/testtrees.h"

std::vector<BYTE> PatternBytes(size_t size, int seed) {
    std::vector<BYTE> bytes(size);
    // Adding 1 keeps seed 0 from starting at state 0.
    uint32_t state = 2654435761u * uint32_t(seed + 1);
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of such a generator repeat after very few
        // steps.
        b = BYTE(state >> 16);
    }
    return bytes;
}

std::string RepeatText(const std::string& piece, size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    while (times-- > 0)
        text += piece;
    return text;
}

std::shared_ptr<Element> NewRoot() {
    return std::make_shared<Element>(Element::Kind::Storage, u"Root Entry");
}

Element& AddStorage(Element& parent, const std::u16string& name) {
    auto child = std::make_shared<Element>(Element::Kind::Storage, name);
    parent.children.emplace(name, child);
    // The parent's shared pointer keeps the child alive once the local one is gone.
    return *child;
}

Element& AddStream(Element& parent, const std::u16string& name, std::vector<BYTE> data) {
    auto child = std::make_shared<Element>(Element::Kind::Stream, name);
    child->data = std::move(data);
    parent.children.emplace(name, child);
    return *child;
}

std::shared_ptr<Element> BoundaryTree(size_t largeSize) {
    auto root = NewRoot();
    const size_t sizes[] = {0, 1, 63, 64, 4095, 4096, 4097, largeSize};
    int seed = 0;
    for (size_t size : sizes) {
        // The eight sizes become StreamA (0 bytes) to StreamH (largeSize) with seeds 0 to 7; the
        // two inner streams go on with 8 and 9.
        std::u16string name = u"Stream" + std::u16string(1, char16_t(u'A' + seed));
        AddStream(*root, name, PatternBytes(size, seed++));
    }
    Element& inner = AddStorage(*root, u"Inner");
    inner.clsid[0] = 0x42;
    AddStream(inner, u"Small", PatternBytes(100, seed++));
    AddStream(inner, u"Large", PatternBytes(5000, seed++));
    return root;
}
