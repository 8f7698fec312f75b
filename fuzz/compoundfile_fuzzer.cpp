// Fuzzes the compound file reader. It must never crash, hang or run away
// with memory, and whatever it accepts must write back as a file that reads
// back the same.

#include "platform/storage/compoundreader.h"
#include "platform/storage/compoundwriter.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Small sectors too, as the tests write them.
    const CompoundReadOptions options{7};
    CompoundFileContents contents;
    if (FAILED(ReadCompoundFile({data, size}, &contents, nullptr, options)))
        return 0;
    std::vector<BYTE> rewritten;
    if (FAILED(WriteCompoundFile(*contents.root, &rewritten)))
        std::abort();
    CompoundFileContents again;
    if (FAILED(ReadCompoundFile(rewritten, &again)) ||
        !SameElementTrees(*contents.root, *again.root))
        std::abort();
    return 0;
}
