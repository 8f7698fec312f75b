#pragma once
// How the web translator's heap is kept between the blocks of a page.

// Pages go through blocks of tens of kilobytes made and freed in turn; with
// glibc's defaults each free leaves more than its trim threshold free at the
// heap's top, which goes back to the kernel, and the next block faults its
// pages in again. Keeping four megabytes of room above what is in use spares
// that for pages of any size (one megabyte still slowed megabyte pages).
// Called once, at the program's start.
void KeepHeapRoomForPages();
