// Fuzzes the stand-in engine's options stream, which programs keep in their
// settings and workspace files: any bytes load or fail with an error; what
// loads saves, and what is saved loads back to the same options.

#include "fuzz/fuzzcheck.h"
#include "platform/com/hglobalstream.h"
#include "platform/engine/standin/engineoptionsobject.h"
#include "platform/win/globalmemory.h"

#include <cstring>

namespace {

ComPtr<IStream> streamOf(const void* data, size_t size) {
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    ULONG written = 0;
    if (size > 0)
        stream->Write(data, ULONG(size), &written);
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
    return stream;
}

std::vector<uint8_t> bytesOf(IStream* stream) {
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::vector<uint8_t> bytes(size_t(stat.cbSize));
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    if (!bytes.empty())
        stream->Read(bytes.data(), ULONG(bytes.size()), &read);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto options = MakeComObject<EngineOptionsObject>(u"builtin://EnglishJapanese.SD");
    if (FAILED(options->Load(streamOf(data, size).get())))
        return 0;
    ComPtr<IStream> saved = streamOf(nullptr, 0);
    FuzzCheck(SUCCEEDED(options->Save(saved.get(), TRUE)), "loaded options save");
    std::vector<uint8_t> bytes = bytesOf(saved.get());
    ULONGLONG most = 0;
    options->GetSizeMax(&most);
    FuzzCheck(most >= bytes.size(), "the size promised holds what is saved");

    auto again = MakeComObject<EngineOptionsObject>(u"");
    FuzzCheck(SUCCEEDED(again->Load(streamOf(bytes.data(), bytes.size()).get())),
              "saved options load");
    FuzzCheck(again->values() == options->values(), "saved options load as they were");
    return 0;
}
