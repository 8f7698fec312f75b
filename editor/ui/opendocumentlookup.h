#pragma once
// Finding the open document of a file, so that a file is never loaded twice
// (and one copy saved over the other): paths compare as the file system
// names their file, symbolic links and ".." resolved.

#include <string>

class TranslatorAssistantDoc;

// The live document whose file is the file at `path`, or null.
TranslatorAssistantDoc* FindOpenDocument(const std::string& path);
