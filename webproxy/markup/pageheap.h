#pragma once
// How the web translator's heap is kept between the blocks of a page.

// Pages go through blocks of tens of kilobytes made and freed in turn; with
// glibc's defaults each free leaves more than its trim threshold free at the
// heap's top, which goes back to the kernel, and the next block faults its
// pages in again. Keeping room above what is in use spares that. Threads
// share a few heaps only: each heap keeps its room and its free pieces,
// and many would hold much memory each. Once the proxy is idle, the room,
// the kept blocks and the kept stacks go back (IdleMemory). Called once, at
// the program's start.
void KeepHeapRoomForPages();
