#include "app/Memory.h"

#include <QPixmapCache>

#include <cstdlib> // defines __GLIBC__ with the C library

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace verbalux {

void LimitHeapArenas() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 2);
#endif
}

void LimitPixmapCache() {
    QPixmapCache::setCacheLimit(1024); // KiB
}

void ReleaseFreeHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace verbalux
