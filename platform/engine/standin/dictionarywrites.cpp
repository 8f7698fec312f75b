/*
 * Counts writes in one process-wide atomic, so any thread may note or read them.
 */
#include "platform/engine/standin/dictionarywrites.h"

#include <atomic>

namespace {

std::atomic<uint32_t> writes{0};

} // namespace

uint32_t DictionaryWritesSoFar() {
    return writes.load(std::memory_order_acquire);
}

void NoteDictionaryWritten() {
    writes.fetch_add(1, std::memory_order_acq_rel);
}
