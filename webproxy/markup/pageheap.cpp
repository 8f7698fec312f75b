#include "webproxy/markup/pageheap.h"

#include <malloc.h>

void KeepHeapRoomForPages() {
    mallopt(M_TOP_PAD, 4 << 20);
}
