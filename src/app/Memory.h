#pragma once
// The process heap over a long day. Every recording opened starts new threads
// (the media engine's streaming and decoding threads, the office link's
// bridge threads); the C library gives threads that allocate at the same time
// arenas of their own, up to eight per core, and keeps what they freed. So the
// bar's memory grew at every open, by what the new threads' arenas held.

namespace verbalux {

// Two arenas for the whole process; call first thing, before any thread starts.
void LimitHeapArenas();
// The widget style keeps pictures of the controls it drew in a shared cache
// keyed by size, state and palette; the bar's styled buttons and the list
// headers added about 40 KiB of new pictures at every open, up to the cache's
// 10 MiB. A smaller cache holds the few pictures the windows show at a time.
void LimitPixmapCache();
// Gives the free memory of every arena back to the system (a recording was
// closed).
void ReleaseFreeHeap();

} // namespace verbalux
