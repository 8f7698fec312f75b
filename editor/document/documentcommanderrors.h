#pragma once
// What the document's commands throw for the program's report around
// commands, beside TranslatorAssistantDoc::EngineInErrorStateException.

// "That is not a supported command to perform with the current selection."
struct NoAcceptableSelectionForThatOperation {};
