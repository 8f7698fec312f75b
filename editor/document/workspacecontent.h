#pragma once
// A workspace's content without a document or an engine: the sentences,
// the dictionary names and the layout, read and written stream by stream in
// the document's order (the engine streams' strings are read past, their
// options left alone). For the fuzz driver, the benchmark and the test that
// kills a saving process.

#include "editor/document/layoutstream.h"
#include "editor/document/sentencedatabase.h"
#include "framework/dictionarynameidmapping.h"
#include "platform/storage/storage.h"

struct WorkspaceContent {
    SentenceDatabase db;
    DictionaryNameIDMapping names;
    WorkspaceLayout layout;
};

// False when the texts or the sentence ends cannot be read; the other
// streams are read as far as they can be.
bool ReadWorkspaceContent(Storage& root, WorkspaceContent& content);
// Writes the streams and commits; failures are thrown.
void WriteWorkspaceContent(Storage& root, WorkspaceContent& content);
