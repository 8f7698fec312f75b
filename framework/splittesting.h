#pragma once
// How the tests of streaming decoders split their input: whole, byte by
// byte, and in five random splits with pieces of 0 to 8 bytes.

#include <algorithm>
#include <random>
#include <vector>

inline std::vector<std::vector<size_t>> SplitsOf(size_t length, std::mt19937& random) {
    std::vector<std::vector<size_t>> result{{length}, std::vector<size_t>(length, 1)};
    for (int round = 0; round < 5; ++round) {
        std::vector<size_t> sizes;
        for (size_t left = length; left > 0;) {
            const size_t size = std::min(left, size_t(random() % 9));
            sizes.push_back(size);
            left -= size;
        }
        result.push_back(sizes);
    }
    return result;
}
