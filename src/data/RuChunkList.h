#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

namespace bly {

/// A sparse list that keeps at most `maxChunks` chunks of `chunkSize` entries and reuses the least recently used
/// chunk for a new one. An entry that is not held reads as `T{}`. Use is counted by a tick, not the clock, so that
/// two uses in the same instant still have an order.
template <class T>
class RuChunkList {
public:
    RuChunkList(int maxChunks, int chunkSize)
        : _maxChunks(maxChunks > 0 ? maxChunks : 1), _chunkSize(chunkSize > 0 ? chunkSize : 1) {}

    T Get(int64_t index) {
        if (index < 0) return T{};
        const auto found = _data.find(index / _chunkSize);
        if (found == _data.end()) return T{};
        found->second.Timestamp = ++_clock;
        return found->second.Chunk[index % _chunkSize];
    }
    void Set(int64_t index, T value) {
        if (index < 0) return;
        const int64_t key = index / _chunkSize;
        auto found = _data.find(key);
        if (found == _data.end()) found = Claim(key);
        found->second.Timestamp = ++_clock;
        found->second.Chunk[index % _chunkSize] = std::move(value);
    }
    /// Reading upward from `baseIndex`, the index just before the first empty entry.
    int64_t GetMaxIndex(int64_t baseIndex) {
        int64_t i = baseIndex;
        while (Get(i) != T{}) ++i;
        return i - 1;
    }
    /// Reading downward, the index just after the first empty entry.
    int64_t GetMinIndex(int64_t baseIndex) {
        int64_t i = baseIndex;
        while (Get(i) != T{}) --i;
        return i + 1;
    }
    size_t ChunkCount() const { return _data.size(); }

private:
    struct ChunkData {
        int64_t Key = 0;
        uint64_t Timestamp = 0;
        std::vector<T> Chunk;
    };
    using Map = std::map<int64_t, ChunkData>;

    typename Map::iterator Claim(int64_t key) {
        ChunkData chunk;
        if (static_cast<int>(_data.size()) >= _maxChunks) {
            auto oldest = _data.begin();
            for (auto it = _data.begin(); it != _data.end(); ++it)
                if (it->second.Timestamp < oldest->second.Timestamp) oldest = it;
            chunk = std::move(oldest->second);
            _data.erase(oldest);
            std::fill(chunk.Chunk.begin(), chunk.Chunk.end(), T{});
        } else {
            chunk.Chunk.assign(_chunkSize, T{});
        }
        chunk.Key = key;
        return _data.emplace(key, std::move(chunk)).first;
    }

    int _maxChunks;
    int _chunkSize;
    Map _data;
    uint64_t _clock = 0;
};

}  // namespace bly
