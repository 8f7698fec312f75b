#pragma once
// The editor keeps the large blocks it frees (whole texts, their converted
// copies, the engine's readings of them) for the next ones instead of
// handing them back to the system: each page handed back and taken again
// costs a page fault, and a big document's scan and translation take and
// free such blocks again and again. The room its heap takes ahead is asked
// to come in large pages.
void KeepFreedMemoryForReuse();
// The heap grows by a room at a time as a large document needs more: the
// room taken since the last call is asked to come in large pages too. Cheap
// while the heap has not grown; nothing before KeepFreedMemoryForReuse.
void AdviseLargePagesForNewHeapRoom();
