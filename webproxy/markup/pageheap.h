#pragma once
// How the web translator's heap is kept between the blocks of a page.

// Pages go through blocks of tens of kilobytes made and freed in turn; with
// glibc's defaults each free leaves more than its trim threshold free at the
// heap's top, which goes back to the kernel, and the next block faults its
// pages in again. Keeping a few blocks' room above what is in use spares
// that. Threads share a few heaps only: each heap keeps its room and its
// free pieces, and many would hold much memory each (one heap makes the
// threads of translated pages wait for each other). Once the proxy is
// idle, the room and the kept blocks go back (IdleMemory).
// Called once, at the program's start.
void KeepHeapRoomForPages();
