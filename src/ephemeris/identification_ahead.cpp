// Worker threads that rule out library records ahead of the scan.
#include "ephemeris/identification_ahead.h"

#include <algorithm>
#include <cstring>

#include "astro/orbit.h"
#include "platform/control_bytes.h"
#include "platform/cpu_count.h"
#include "platform/file_service.h"

namespace zor {

namespace {

// Records a worker takes at a time, and the fewest records worth the threads.
constexpr int32_t block_records = 4096;
constexpr int32_t least_records_for_threads = 4 * block_records;
constexpr int most_workers = 16;
// Records between a worker's looks at the request to stop.
constexpr int32_t stop_test_records = 256;

// What a record the workers ruled out still costs the scan (reading it and
// comparing its bytes), against one it computes itself: about a fifth.
constexpr double ruled_out_cost = 0.2;

// The block where the workers begin. Six workers or more outrun the scan
// and begin at the start. Fewer would only keep pace with it there (each
// works as fast as the scan computing alone), so they begin further on,
// where they and the scan, which works through the records before that
// point alone and then takes their verdicts, reach the end together.
int32_t first_worker_block(int32_t blocks, int threads) {
    const double k = threads;
    const double alone = (1.0 - ruled_out_cost * k) / (1.0 - ruled_out_cost * k + k);
    return alone > 0.0 ? static_cast<int32_t>(alone * blocks) : 0;
}

}  // namespace

uint64_t record_fingerprint(const char* record, int length) {
    // FNV-1a over 8-byte words, then the tail bytes.
    uint64_t hash = 0xcbf29ce484222325ull;
    constexpr uint64_t prime = 0x100000001b3ull;
    int at = 0;
    for (; at + 8 <= length; at += 8) {
        uint64_t word = 0;
        std::memcpy(&word, record + at, sizeof word);
        hash = (hash ^ word) * prime;
    }
    for (; at < length; ++at) hash = (hash ^ static_cast<uint8_t>(record[at])) * prime;
    return hash;
}

int identification_ahead::available_threads() {
    // The CPUs this process may run on, not the machine's: on one CPU a
    // worker would only take turns with the scan, slowing it and its answer
    // to ESC.
    const int cpus = usable_cpu_count();
    if (cpus <= 1) return 0;
    return std::min(cpus - 1, most_workers);
}

void identification_ahead::start(const std::string& path, int16_t record_length,
                                 const identification_sky& sky, int threads) {
    stop();
    if (threads < 1 || record_length <= 2 || path.empty()) return;
    platform_file probe;
    if (!file_open(path, FILE_OPEN_READ, probe).ok()) return;
    std::int64_t size = 0;
    if (!file_size(probe, size).ok()) return;
    const std::int64_t count = size / record_length;
    if (count < least_records_for_threads || count > INT32_MAX) return;
    path_ = probe.path;
    record_length_ = record_length;
    record_count_ = static_cast<int32_t>(count);
    sky_ = sky;
    verdicts_.assign(static_cast<std::size_t>(record_count_), AHEAD_UNKNOWN);
    fingerprints_.assign(static_cast<std::size_t>(record_count_), 0);
    const int32_t blocks = (record_count_ + block_records - 1) / block_records;
    block_done_ = std::make_unique<std::atomic<uint8_t>[]>(static_cast<std::size_t>(blocks));
    for (int32_t b = 0; b < blocks; ++b) block_done_[static_cast<std::size_t>(b)].store(0);
    next_block_.store(first_worker_block(blocks, threads));
    stopping_.store(false);
    for (int t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
}

void identification_ahead::work() {
    platform_file file;
    if (!file_open(path_, FILE_OPEN_READ, file).ok()) return;
    const std::size_t length = static_cast<std::size_t>(record_length_);
    std::vector<char> block(length * block_records);
    library_record record{};
    orbit_element element{};
    element_extra extra{};
    const int32_t blocks = (record_count_ + block_records - 1) / block_records;
    for (;;) {
        if (stopping_.load(std::memory_order_relaxed)) return;
        const int32_t b = next_block_.fetch_add(1);
        if (b >= blocks) return;
        const int32_t first = b * block_records;
        const int32_t count = std::min(block_records, record_count_ - first);
        std::size_t got = 0;
        if (!file_read_at(file, static_cast<std::int64_t>(first) * record_length_, block.data(),
                          length * static_cast<std::size_t>(count), got)
                 .ok()) {
            got = 0;
        }
        const int32_t whole = static_cast<int32_t>(got / length);
        for (int32_t k = 0; k < whole; ++k) {
            // The scan waits for the workers when it ends (ESC): a block
            // is left unfinished, and unmarked, rather than waited for.
            if (k % stop_test_records == 0 && stopping_.load(std::memory_order_relaxed)) return;
            const char* bytes = block.data() + length * static_cast<std::size_t>(k);
            if (bytes[length - 2] != CARRIAGE_RETURN || bytes[length - 1] != LINE_FEED) continue;
            std::memcpy(record.data(), bytes, length);
            const std::size_t at = static_cast<std::size_t>(first + k);
            fingerprints_[at] = record_fingerprint(record.data(), record_length_);
            if (estimate_library_orbit(record, record_length_, &element, &extra) !=
                LIBRARY_ORBIT_ESTIMATE) {
                verdicts_[at] = AHEAD_COMPUTE;
                continue;
            }
            gauss_vectors gauss{};
            compute_gauss_vectors(element, &gauss);
            verdicts_[at] = first_pass_rules_out(sky_, element, gauss) ? AHEAD_RULED_OUT : AHEAD_COMPUTE;
        }
        block_done_[static_cast<std::size_t>(b)].store(1, std::memory_order_release);
    }
}

int8_t identification_ahead::verdict(int32_t record_number, const library_record& record) const {
    if (workers_.empty() || record_number < 0 || record_number >= record_count_) return AHEAD_UNKNOWN;
    const int32_t b = record_number / block_records;
    if (block_done_[static_cast<std::size_t>(b)].load(std::memory_order_acquire) == 0) return AHEAD_UNKNOWN;
    const std::size_t at = static_cast<std::size_t>(record_number);
    const int8_t v = verdicts_[at];
    if (v == AHEAD_UNKNOWN) return AHEAD_UNKNOWN;
    if (fingerprints_[at] != record_fingerprint(record.data(), record_length_)) return AHEAD_UNKNOWN;
    return v;
}

void identification_ahead::stop() {
    stopping_.store(true);
    for (std::thread& t : workers_) t.join();
    workers_.clear();
}

}  // namespace zor
