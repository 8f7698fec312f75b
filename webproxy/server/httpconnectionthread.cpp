/*
 * Carries one connection from the handed-over socket to the deletion of its object. Start
 * registers the object and gives it to a worker, where Main serves the request, cleans up and
 * deletes the object. Stop requests can come from other threads meanwhile, so jobLock_ guards the
 * engine job with its translating flag, and socketLock_ guards clientSocket.
 */
#include "webproxy/server/httpconnectionthread.h"

#include "platform/com/apartment.h"
#include "platform/engine/translationjob.h"
#include "webproxy/server/browserdepartures.h"
#include "webproxy/server/bufferedwritesocketwrapper.h"
#include "webproxy/server/proxyexceptions.h"
#include "webproxy/server/workerthreads.h"

#include "webproxy/markup/markuptags.h"

HTTPConnectionThread::HTTPConnectionThread(SOCKET socket, std::shared_ptr<ThreadManager> manager)
    : zThreadBase(std::move(manager)), clientSocket(socket),
      markupTags(std::make_unique<SGMLMarkupTags>()) {}

HTTPConnectionThread::~HTTPConnectionThread() {
    try {
        CloseSocket();
    } catch (const SocketException&) {
        // Nothing more can be done for a connection that is going.
    }
}

bool HTTPConnectionThread::Start(SOCKET socket, std::shared_ptr<ThreadManager> manager,
                                 std::string received) {
    auto* connection = new HTTPConnectionThread(socket, std::move(manager));
    connection->received_ = std::move(received);
    if (!connection->Register()) {
        // The socket stays the caller's on failure, so it is taken out of the object before the
        // destructor could close it.
        connection->clientSocket = INVALID_SOCKET;
        delete connection;
        return false;
    }
    try {
        // Once this succeeds the object may already have deleted itself, so nothing after it may
        // touch connection.
        WorkerThreads::Instance().Run([connection] { connection->Main(); });
    } catch (int) {
        connection->Finish();
        connection->clientSocket = INVALID_SOCKET;
        delete connection;
        throw;
    }
    return true;
}

void HTTPConnectionThread::Main() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ConnectionStop::SetCurrent(&stop_);
    try {
        Serve();
    } catch (...) {
    }
    ConnectionStop::SetCurrent(nullptr);
    {
        // The job reference is dropped before COM is left, and under the lock because Stop may be
        // copying it.
        std::lock_guard lock(jobLock_);
        engineJob_ = nullptr;
    }
    CoUninitialize();
    // The socket is closed before the thread leaves the set, so a stopped
    // server has no connection left open.
    try {
        CloseSocket();
    } catch (...) {
    }
    Finish();
    delete this;
}

namespace {

void stopJob(const ComPtr<IDispatch>& job) {
    // The newer interface is asked for first; a job that offers neither is left alone.
    ComPtr<ITranslationJob> stoppable = job.query<ITranslationJob2>();
    if (!stoppable)
        stoppable = job.query<ITranslationJob>();
    if (stoppable)
        stoppable->Stop();
}

} // namespace

void HTTPConnectionThread::Stop() {
    zThreadBase::Stop();
    stop_.Request();
    ComPtr<IDispatch> job;
    bool translating;
    {
        // The job is copied under the lock but stopped outside it, so a slow stop does not hold up
        // setJob or translationEnded.
        std::lock_guard lock(jobLock_);
        job = engineJob_;
        translating = translating_;
    }
    if (job)
        stopJob(job);
    // A page being translated is ended by its engine; its connection stays
    // open until the thread closes it.
    if (translating)
        return;
    std::lock_guard lock(socketLock_);
    // Shutting down wakes a thread blocked on the socket but keeps the descriptor, so its number
    // cannot be reused while that thread still holds it.
    if (clientSocket != INVALID_SOCKET)
        shutdown(clientSocket, SHUT_RDWR);
}

void HTTPConnectionThread::NotifyStop() {
    ComPtr<IDispatch> job;
    {
        std::lock_guard lock(jobLock_);
        job = engineJob_;
    }
    if (job)
        stopJob(job);
}

void HTTPConnectionThread::setJob(ComPtr<IDispatch> job, bool translating) {
    std::lock_guard lock(jobLock_);
    engineJob_ = std::move(job);
    translating_ = translating;
}

void HTTPConnectionThread::translationEnded() {
    // Only the flag is cleared: from here on Stop also shuts the socket down instead of leaving
    // the end to the engine.
    std::lock_guard lock(jobLock_);
    translating_ = false;
}

void HTTPConnectionThread::CloseSocket() {
    SOCKET socket;
    {
        // The socket is taken out under the lock, so of two callers only one closes it and the
        // other returns quietly.
        std::lock_guard lock(socketLock_);
        socket = clientSocket;
        clientSocket = INVALID_SOCKET;
    }
    if (socket == INVALID_SOCKET)
        return;
    // Unwatching comes before the close, after which the number may belong to another connection.
    BrowserDepartures::Unwatch(socket, &stop_);
    if (closesocket(socket) == SOCKET_ERROR)
        throw SocketException(WSAGetLastError());
}

void HTTPConnectionThread::abortConnection() {
    std::lock_guard lock(socketLock_);
    if (clientSocket != INVALID_SOCKET)
        SetAbortiveClose(clientSocket);
}
