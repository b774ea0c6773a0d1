// The element store empties the point cache whenever it changes the current
// element. The cache belongs to the ephemeris layer, which sits above the
// element store, so the store calls it through this one pointer, which
// start-up sets to clear_point_cache.
#pragma once

namespace zor {

using point_cache_clear_routine = void (*)();

// Null until start-up sets it; then emptying the cache calls it.
extern point_cache_clear_routine point_cache_clear_hook;

// Empties the point cache through point_cache_clear_hook (nothing while it
// is null).
void empty_point_cache();

}  // namespace zor
