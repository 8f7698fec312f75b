/*
 * Follows sector chains through a table and marks each sector with its chain's owner number; the
 * marks outlast a walk, so an overlap with an earlier chain is found too.
 */
#include "platform/storage/sectortable.h"

using namespace cfb;

void SectorTable::Claim(uint32_t sector, uint32_t owner, const std::string& what) {
    if (sector >= sectorCount_)
        Corrupt(what + ": sector number past the end of the file");
    // Owner numbers start at 1, so 0 means unclaimed. A chain 3, 5, 3 meets its own number at the
    // second 3.
    if (owners_[sector] == owner)
        Corrupt(what + " loops");
    if (owners_[sector] != 0)
        Corrupt(what + " shares a sector with another chain");
    owners_[sector] = owner;
}

std::vector<uint32_t> SectorTable::Chain(uint32_t start, const std::string& what) {
    uint32_t owner = NewOwner();
    std::vector<uint32_t> chain;
    for (uint32_t sector = start; sector != kEndOfChain; sector = next_[sector]) {
        if (sector > kMaxRegularSector)
            Corrupt(what + " runs into a free or reserved sector");
        Claim(sector, owner, what);
        // next_ can be shorter than the sector count, and the loop step reads next_[sector].
        if (sector >= next_.size())
            Corrupt(what + " reaches a sector the " + name_ + " does not cover");
        chain.push_back(sector);
    }
    return chain;
}
