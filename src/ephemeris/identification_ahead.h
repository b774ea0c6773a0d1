// Computing ahead for the identification scan: worker threads read the
// library on their own and work out, for every record, whether the first
// light-time pass already rules it out (first_pass_rules_out on the
// estimated orbit). The scan still reads, polls for ESC and prints every
// record in file order on its own thread; it takes a verdict only when the
// workers have one for that record and their copy of the record is the same
// bytes as the scan's, and computes the record itself otherwise. The list
// is therefore the same whatever the threads do.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ephemeris/identification_position.h"
#include "ephemeris/library_record_parser.h"

namespace zor {

// What the workers know of one record.
enum : int8_t {
    AHEAD_UNKNOWN = -1,   // not computed (yet): the scan computes it
    AHEAD_COMPUTE = 0,    // not ruled out: the scan computes it exactly
    AHEAD_RULED_OUT = 1,  // outside the field
};

class identification_ahead {
public:
    identification_ahead() = default;
    identification_ahead(const identification_ahead&) = delete;
    identification_ahead& operator=(const identification_ahead&) = delete;
    ~identification_ahead() { stop(); }

    // Starts up to `threads` workers over the file at path, of whole
    // records of record_length bytes, for sky (the estimate's margin). Does
    // nothing when threads < 1, the file cannot be opened or it holds few
    // records.
    void start(const std::string& path, int16_t record_length, const identification_sky& sky,
               int threads);

    // The verdict on record, whose bytes the scan holds in record.
    int8_t verdict(int32_t record_number, const library_record& record) const;

    // Ends the workers, within a few hundred records of their current
    // block.
    void stop();

    // The workers to start beside the scan's own thread: one per further
    // CPU the process may use (its affinity mask, its control group's CPU
    // quota), up to 16; none when it may use one.
    static int available_threads();

private:
    void work();

    std::string path_;
    int16_t record_length_ = 0;
    int32_t record_count_ = 0;
    identification_sky sky_{};
    std::vector<int8_t> verdicts_;
    std::vector<uint64_t> fingerprints_;
    std::unique_ptr<std::atomic<uint8_t>[]> block_done_;
    std::atomic<int32_t> next_block_{0};
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> workers_;
};

// A 64-bit fingerprint of the first length bytes of record (FNV-1a).
uint64_t record_fingerprint(const char* record, int length);

}  // namespace zor
