/*
 * Shares fetches between requests with the same key. A slot goes from free to holding a running
 * agent, then to holding the finished bytes, or back to free when the fetch cannot be kept. One
 * lock guards the slots, and a slot owns one reference to its agent for as long as it points to
 * it.
 */
#include "webproxy/server/recentfetches.h"

RecentFetches& RecentFetches::Instance() {
    static RecentFetches fetches;
    return fetches;
}

void RecentFetches::Slot::clear() {
    if (agent)
        agent->Release();
    agent = nullptr;
    bytes.reset();
    key.clear();
}

RecentFetches::Slot* RecentFetches::slotOf(SimpleURLFetcher::SimpleURLFetcherProxyAgent* agent) {
    for (Slot& slot : slots_)
        if (slot.agent == agent)
            return &slot;
    return nullptr;
}

bool RecentFetches::Join(const std::string& key,
                         SimpleURLFetcher::SimpleURLFetcherProxyAgent*& agent, int& reader,
                         std::shared_ptr<const ReceivedBytes>& bytes) {
    std::lock_guard lock(lock_);
    for (Slot& slot : slots_) {
        if (slot.isFree() || slot.key != key)
            continue;
        // Completed bytes are shared, not copied: the reader's pointer keeps them alive even after
        // the slot is reused.
        if (slot.bytes) {
            bytes = slot.bytes;
            return true;
        }
        // Joined under this lock, so the fetch cannot turn to streaming
        // (and leave its slot) before the new reader counts.
        if (!slot.agent->IsKeepable())
            continue;
        // A fetch that every reader left has stopped.
        const int joined = slot.agent->AddReader();
        if (joined == 0)
            continue;
        agent = slot.agent;
        // This reference is the caller's own, apart from the slot's, so clearing the slot does not
        // take the agent from the reader.
        agent->AddRef();
        reader = joined;
        return true;
    }
    return false;
}

void RecentFetches::Remember(SimpleURLFetcher::SimpleURLFetcherProxyAgent* agent) {
    // Finished takes this lock again further down, which works only because the mutex is
    // recursive.
    std::lock_guard lock(lock_);
    if (slotOf(agent) || !agent->IsKeepable())
        return;
    for (Slot& slot : slots_)
        if (!slot.isFree() && slot.key == agent->Key())
            return;
    Slot* chosen = nullptr;
    for (Slot& slot : slots_) {
        if (slot.isFree()) {
            chosen = &slot;
            break;
        }
    }
    if (!chosen)
        chosen = &slots_[next_++ % kSlots];
    // With no slot free, the slots are replaced in turn: next_ values 0 to 4 pick slots 0 to 4,
    // and 5 picks slot 0 again. Taking a free slot does not advance the turn.
    chosen->clear();
    chosen->key = agent->Key();
    chosen->agent = agent;
    agent->AddRef();
    // A fetch that ended before it was remembered is kept as bytes at once.
    Finished(agent);
}

void RecentFetches::Finished(SimpleURLFetcher::SimpleURLFetcherProxyAgent* agent) {
    std::lock_guard lock(lock_);
    Slot* slot = slotOf(agent);
    if (!slot)
        return;
    std::shared_ptr<const ReceivedBytes> bytes = agent->CompleteBytes();
    if (!bytes) {
        // Without complete bytes, a fetch that still runs and is keepable holds its slot; one that
        // ended or cannot be kept frees it.
        if (!agent->IsRunning() || !agent->IsKeepable())
            slot->clear();
        return;
    }
    slot->agent = nullptr;
    slot->bytes = std::move(bytes);
    // The slot's reference is given up last, once the bytes are held and the slot no longer points
    // to the agent.
    agent->Release();
}

void RecentFetches::Detach(SimpleURLFetcher::SimpleURLFetcherProxyAgent* agent) {
    std::lock_guard lock(lock_);
    if (Slot* slot = slotOf(agent))
        slot->clear();
}

void RecentFetches::Clear() {
    std::lock_guard lock(lock_);
    for (Slot& slot : slots_)
        slot.clear();
}
