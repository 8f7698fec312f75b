// Fuzzes the reading of call frames that other processes send over D-Bus.
// Any bytes read as a frame or as an error; a frame that reads writes back,
// and what it writes reads back to the frame that writes the same bytes.

#include "fuzz/fuzzcheck.h"
#include "platform/com/comobject.h"
#include "platform/com/wireformat.h"

#include <map>
#include <utility>

namespace {

// Stands in for the objects and proxies that references name: one object
// per reference, which writes back as that reference.
class References {
public:
    WireReader::Importer importer() {
        return [this](const ObjectReference& reference, IUnknown** object) {
            ComPtr<IUnknown>& found = byReference_[{reference.kind, reference.id}];
            if (!found) {
                found = MakeComObject<Referenced>();
                toReference_[found.get()] = reference;
            }
            *object = found.get();
            (*object)->AddRef();
            return S_OK;
        };
    }
    WireWriter::Exporter exporter() {
        return [this](IUnknown* object, ObjectReference& reference) {
            auto found = toReference_.find(object);
            FuzzCheck(found != toReference_.end(), "only objects that were read are written");
            reference = found->second;
            return S_OK;
        };
    }

private:
    class Referenced : public ComObject<IUnknown> {};

    std::map<std::pair<int, uint64_t>, ComPtr<IUnknown>> byReference_;
    std::map<IUnknown*, ObjectReference> toReference_;
};

QByteArray write(const CallFrame& frame, References& references) {
    WireWriter writer(references.exporter());
    FuzzCheck(SUCCEEDED(writer.putFrame(frame)), "a frame that reads writes back");
    return writer.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray message(reinterpret_cast<const char*>(data), qsizetype(size));
    References references;
    CallFrame frame;
    WireReader reader(message, references.importer());
    if (FAILED(reader.getFrame(frame)))
        return 0;
    const QByteArray written = write(frame, references);

    CallFrame again;
    WireReader rereader(written, references.importer());
    FuzzCheck(SUCCEEDED(rereader.getFrame(again)) && rereader.atEnd(),
              "what is written reads back whole");
    FuzzCheck(write(again, references) == written, "what is written back reads as the same frame");
    return 0;
}
