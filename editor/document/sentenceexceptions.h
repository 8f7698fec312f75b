#pragma once
// What the sentence database throws from a guarded edit.

// The edit would change a locked sentence; it does not happen.
struct CannotChangeCuzSentenceLocked {};

// The database split a sentence so that the edit can go elsewhere; the caller
// makes the same edit again (typing lands in the new sentence).
struct SentencesChangedException {};

// Text typed at a sentence's end now belongs after a new separator; the
// caller moves the selection one on and makes the edit again.
struct InsertAtEndMovedToStartException {};
