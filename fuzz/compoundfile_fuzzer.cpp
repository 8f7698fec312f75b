// Fuzzes the compound file reader. It must never crash, hang or run away
// with memory, and whatever it accepts must write back as a file that reads
// back the same.

#include "fuzz/fuzzcheck.h"
#include "platform/storage/compoundreader.h"
#include "platform/storage/compoundwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Small sectors too, as the tests write them.
    const CompoundReadOptions options{7};
    CompoundFileContents contents;
    if (FAILED(ReadCompoundFile({data, size}, &contents, nullptr, options)))
        return 0;
    std::vector<BYTE> rewritten;
    FuzzCheck(SUCCEEDED(WriteCompoundFile(*contents.root, &rewritten)), "what reads writes back");
    CompoundFileContents again;
    FuzzCheck(SUCCEEDED(ReadCompoundFile(rewritten, &again)) &&
                  SameElementTrees(*contents.root, *again.root),
              "what is written back reads back the same");
    return 0;
}
