#pragma once
// How the quick translation window changes and reads its panes' text
// (positions in UTF-16 units of the pane's LF-ended text). The window's own
// changes are not the user's: the pane is told so while they happen, and
// none of them is recorded for undo.

#include <cstddef>
#include <string>

class MainWindowEditView;

void PaneSetText(MainWindowEditView& pane, const std::u16string& text);
void PaneAppendText(MainWindowEditView& pane, const std::u16string& text);
void PaneReplaceText(MainWindowEditView& pane, size_t start, size_t end,
                     const std::u16string& text);
// `count` characters from `start`; -1: the whole text (from 0). Ends at a
// NUL character.
std::u16string PaneGetText(const MainWindowEditView& pane, size_t start, ptrdiff_t count);

// The text of a file as a pane shows it: a byte-order mark, UTF-16 without
// one or valid UTF-8 decide its form, else the code page of `language`;
// NUL characters go and line ends become LF. False when the file cannot be
// read whole.
bool ReadTextFileForPane(const std::string& path, const std::string& language,
                         std::u16string& text);
// Puts the file's text in place of the pane's selection; the pane's undo
// history starts anew. False (the pane unchanged) when it cannot be read.
bool LoadTextFileIntoPane(const std::string& path, MainWindowEditView& pane);
