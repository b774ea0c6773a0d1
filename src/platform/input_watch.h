// A watch on the console input for long computations that must notice a key
// before each step without a system call per step: while the watch is on,
// the arrival of input raises a flag (through the SIGIO signal), and testing
// the flag costs a memory read. Only a raised flag calls for the real key
// test (is_key_ready).
#pragma once

namespace zor {

// Starts the watch on the console input. The flag starts raised, so the
// first test looks for keys typed before. When the input cannot be watched
// (no signal-driven input on it), the flag stays raised for good and every
// test asks the console.
void begin_input_watch();

// True when input may have arrived since the last call (the flag is lowered
// by the call); always true when the watch could not start.
bool input_may_be_waiting();

// Raises the flag again, for input already read into the console's queue
// but not yet taken.
void raise_input_flag();

// Ends the watch and puts the input's mode and the signal's handling back.
void end_input_watch();

}  // namespace zor
