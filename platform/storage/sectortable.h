#pragma once
// A table of sector chains (the FAT or the mini FAT) that every chain is
// walked through: each sector is claimed for one chain, so a loop or two
// chains sharing a sector is found at once, and a walk ends after at most
// as many steps as there are sectors.

#include "platform/storage/compoundformat.h"

#include <string>
#include <vector>

class SectorTable {
public:
    // `sectorCount` sectors exist; `name` names the table in errors.
    SectorTable(std::string name, uint32_t sectorCount)
        : name_(std::move(name)), sectorCount_(sectorCount), owners_(sectorCount, 0) {}

    // One entry per sector: the next sector of its chain.
    void SetNext(std::vector<uint32_t> next) { next_ = std::move(next); }

    // A new owner number for the next chain.
    uint32_t NewOwner() { return ++lastOwner_; }

    // Claims one sector for `owner`; `what` names the owner in errors.
    void Claim(uint32_t sector, uint32_t owner, const std::string& what);

    // The sectors of a new chain from `start` to its end, all claimed for
    // it; `what` names the chain in errors.
    std::vector<uint32_t> Chain(uint32_t start, const std::string& what);

private:
    std::string name_;
    uint32_t sectorCount_;
    std::vector<uint32_t> next_;
    std::vector<uint32_t> owners_;
    uint32_t lastOwner_ = 0;
};
