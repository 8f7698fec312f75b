// Fuzzes calls that another process makes into the stand-in engine's
// objects, as they arrive from the bus: each input names objects, interfaces
// and methods the caller was handed and brings the bytes of the arguments.
// Every call is answered once, with an answer that reads back; once the
// caller has released what it was handed, nothing stays exported.

#include "fuzz/engineobjects.h"
#include "fuzz/fuzzcheck.h"
#include "platform/com/comobject.h"
#include "platform/com/dbustransport.h"
#include "platform/com/dispatchobject.h"
#include "platform/com/remoteobjects.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The calling process. No bus is reached: the caller's own objects that
// come with its calls are gone, as those of a caller that left are.
const QString caller = QStringLiteral(":1.fuzz");

// How long a call may take before the input counts as a hang.
constexpr DWORD answerPatience = 60000;

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
    QByteArray bytes(size_t count) {
        count = std::min(count, size_ - pos_);
        QByteArray out(reinterpret_cast<const char*>(data_ + pos_), qsizetype(count));
        pos_ += count;
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

class Request : public IncomingRequest {
public:
    explicit Request(QByteArray payload) : payload_(std::move(payload)) {}
    const QString& sender() const override { return caller; }
    const QByteArray& payload() const override { return payload_; }
    void releasePayload() override { payload_.clear(); }
    void reply(const QByteArray& answer) override {
        FuzzCheck(!answered_, "a request is answered once");
        answer_ = answer;
        answered_ = true;
    }
    bool answered() const { return answered_; }
    const QByteArray& answer() const { return answer_; }

private:
    QByteArray payload_;
    QByteArray answer_;
    bool answered_ = false;
};

// Hands a request to the handler the process has for `member` and waits,
// serving the apartment the objects live in, for its answer.
QByteArray deliver(const QString& member, QByteArray payload) {
    auto handler = DBusTransport::HandlerOf(member);
    FuzzCheck(bool(handler), "the process answers the request");
    auto request = std::make_shared<Request>(std::move(payload));
    (*handler)(request);
    FuzzCheck(WaitServingCalls([&] { return request->answered(); }, answerPatience),
              "every call is answered");
    return request->answer();
}

void release(uint64_t id) {
    WireWriter request;
    request.putUint64(id);
    request.putUint32(1);
    deliver(QStringLiteral("Release"), request.bytes());
}

// Reads an answer as the caller does; the ids of the objects it hands over,
// once per reference.
std::vector<uint64_t> readAnswer(const QByteArray& answer) {
    // As the caller's proxies do, it answers IDispatch, which a VT_DISPATCH
    // value holds.
    class Handed : public DispatchObject<IDispatch> {};
    std::vector<uint64_t> handed;
    WireReader reader(answer, [&](const ObjectReference& reference, IUnknown** object) {
        if (reference.kind == ObjectReference::SenderObject)
            handed.push_back(reference.id);
        *object = MakeComObject<Handed>().detach();
        return S_OK;
    });
    int32_t result = S_OK;
    FuzzCheck(reader.getInt32(result), "an answer starts with its code");
    if (reader.atEnd())
        return handed;
    CallFrame frame;
    FuzzCheck(SUCCEEDED(reader.getFrame(frame)) && reader.atEnd(), "an answer reads back");
    return handed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/fuzz-bus", 1);
        return SUCCEEDED(CoInitialize(nullptr));
    }();
    FuzzCheck(ready, "the thread is an apartment");
    Input in(data, size);
    std::vector<ComPtr<IUnknown>> objects = MakeEngineObjects();
    std::vector<EngineTarget> targets = EngineTargetsOf(objects);
    FuzzCheck(!targets.empty(), "the objects answer their interfaces");

    // The objects handed to the caller, as a class object's answer would.
    std::vector<uint64_t> handed;
    WireWriter::Exporter exporter = RemoteObjects::ExporterFor(caller);
    std::vector<uint64_t> idOf;
    for (const auto& object : objects) {
        ObjectReference reference;
        FuzzCheck(SUCCEEDED(exporter(object.get(), reference)), "an object is handed over");
        idOf.push_back(reference.id);
        handed.push_back(reference.id);
    }

    for (int calls = 0; calls < 4 && !in.empty(); ++calls) {
        const EngineTarget& target = targets[in.byte() % targets.size()];
        size_t object = 0;
        while (objects[object] != target.keep)
            ++object;
        uint32_t method = in.byte() % (target.descriptor->methodCount + 1);
        size_t length = in.byte();
        length |= size_t(in.byte()) << 8;
        WireWriter request;
        request.putUint64(idOf[object]);
        request.putGuid(target.descriptor->iid);
        request.putUint32(method);
        QByteArray answer = deliver(QStringLiteral("Call"), request.bytes() + in.bytes(length));
        for (uint64_t id : readAnswer(answer))
            handed.push_back(id);
    }

    for (uint64_t id : handed)
        release(id);
    objects.clear();
    targets.clear();
    // The objects go on their own thread.
    WaitServingCalls([] { return false; }, 0);
    FuzzCheck(RemoteObjects::ExportedObjectCount() == 0,
              "nothing stays exported once the caller released what it was handed");
    return 0;
}
