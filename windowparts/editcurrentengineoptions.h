#pragma once
// The options of an owner's current engine edited in the engine's own
// editor, saved through the owner when they changed.

#include "engine/translationenginesuiteowner.h"
#include "platform/ui/hwnd.h"

#include <string>

// The window the editor stands over: the given one, else the program's
// main window, else `window`.
HWND EngineOptionsOwner(HWND given, const QWidget* window);

// The options of the described engine in its editor over `owner`; true
// when the user changed them (the caller saves them).
bool EditDescribedEngineOptions(const TranslationEngineInfoPtr& description, IDispatch* options,
                                HWND owner, const std::u16string& title, IDispatch* extra);

// `panel`: the editor's panel to open on (none when empty); an editor
// without panels then fails (E_NOINTERFACE) before it shows. True when
// the options changed and were saved.
bool EditCurrentEngineOptions(TranslationEngineSuiteOwner& owner, HWND parent,
                              const std::u16string& title, IDispatch* extra,
                              const std::u16string& panel = {});
