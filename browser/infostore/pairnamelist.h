#pragma once
// The engine locator's pair names as a list ("Chinese to Japanese", ...),
// for the information store and the engine picker.

#include "platform/engine/translationenginelocator.h"

#include <string>
#include <vector>

// The locator with its interface, created as the browser add-ins create it
// (in-process, handler or local server); throws HResultException.
ComPtr<ITranslationEngineLocator> CreatePairLocator();

// flag 1: the pairs that can be used; 0: those that are not cross-engine
// pairs. Throws HResultException: E_NOINTERFACE without a locator, the
// locator's own failure, or what a wrong answer makes (E_INVALIDARG,
// DISP_E_BADVARTYPE). Elements are read by the array's element type.
std::vector<std::u16string> GetPairNameList(ITranslationEngineLocator* locator, LONG flag);
