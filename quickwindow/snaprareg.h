#pragma once
// What the quick translation program enters into the machine's registry
// beside its COM class: its place in the panel's component list and in the
// browser toolbar's selection group, written by "RegServer" and taken out
// by "UnregServer".

#include "framework/panelcomponents.h"

// Its button in the panel, which the program's registration writes.
PanelComponent SnapraPanelComponent();
// The toolbar group's entries.
void RegisterSnapraComponents();
void UnregisterSnapraComponents();
