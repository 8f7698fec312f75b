#pragma once
// The classes of the browser toolbar library QnBrowserStrip.

#include "platform/com/guid.h"

inline constexpr CLSID CLSID_VeskIEToolbar = MakeGuid("{FDA109B0-DC69-4453-AA54-6296AC590CA1}");
inline constexpr CLSID CLSID_EnginePicker = MakeGuid("{8BB1354F-FF83-4AEE-837D-A6785030074C}");
inline constexpr GUID LIBID_VeskIEAddinLib = MakeGuid("{C68F5FFF-9BB8-4C20-9EDD-55BFD8A84B6B}");
// The engine picker's group among the toolbar's add-in components.
inline constexpr const char16_t* kEnginePickerGroupKey = u"{F1D53745-2FCC-42e4-B645-045BD1C24EEE}";
