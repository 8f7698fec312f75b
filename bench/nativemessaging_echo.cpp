// For the browser host benchmark: a native messaging host that does
// nothing but send every message it reads straight back, so that the time
// a message takes to the extension and back through it is the floor of
// what Chromium's native messaging costs any host.

#include <cstdint>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Runs `io(done)` (a read or write of the bytes from `done` on) until all
// `size` bytes have gone; false at the end of the stream or on an error.
template <typename Io> bool whole(size_t size, Io io) {
    for (size_t done = 0; done < size;) {
        const ssize_t count = io(done);
        if (count <= 0)
            return false;
        done += size_t(count);
    }
    return true;
}

bool readAll(char* data, size_t size) {
    return whole(size, [&](size_t done) { return read(STDIN_FILENO, data + done, size - done); });
}

bool writeAll(const char* data, size_t size) {
    return whole(size, [&](size_t done) { return write(STDOUT_FILENO, data + done, size - done); });
}

} // namespace

int main() {
    constexpr uint32_t kLongest = 1 << 20;
    std::vector<char> frame;
    for (;;) {
        uint32_t length = 0;
        if (!readAll(reinterpret_cast<char*>(&length), sizeof length) || length > kLongest)
            return 0;
        frame.resize(sizeof length + length);
        std::memcpy(frame.data(), &length, sizeof length);
        if (!readAll(frame.data() + sizeof length, length) || !writeAll(frame.data(), frame.size()))
            return 0;
    }
}
