#pragma once
// The five fetches kept for the next request of the same URL: running
// ones, which a new fetcher joins, and completed ones, kept as bytes.

#include "webproxy/server/socketfetchagent.h"

#include <array>
#include <mutex>

class RecentFetches {
public:
    static constexpr int kSlots = 5;
    static RecentFetches& Instance();

    // A fetch of `key`: a running agent with a new reader added (the caller
    // then holds a reference), or the bytes of a completed one.
    bool Join(const std::string& key, SimpleURLFetcher::SimpleURLFetcherProxyAgent*& agent,
              int& reader, std::shared_ptr<const ReceivedBytes>& bytes);
    // Keeps the agent's fetch unless one of the same key is kept already.
    void Remember(SimpleURLFetcher::SimpleURLFetcherProxyAgent* agent);
    // The agent's fetch has ended: its slot keeps the bytes when complete.
    void Finished(SimpleURLFetcher::SimpleURLFetcherProxyAgent* agent);
    // The agent's fetch can no longer be kept.
    void Detach(SimpleURLFetcher::SimpleURLFetcherProxyAgent* agent);
    void Clear();

private:
    struct Slot {
        std::string key;
        SimpleURLFetcher::SimpleURLFetcherProxyAgent* agent = nullptr;
        std::shared_ptr<const ReceivedBytes> bytes;
        bool isFree() const { return !agent && !bytes; }
        void clear();
    };
    Slot* slotOf(SimpleURLFetcher::SimpleURLFetcherProxyAgent* agent);

    std::recursive_mutex lock_;
    std::array<Slot, kSlots> slots_;
    unsigned next_ = 0;
};
