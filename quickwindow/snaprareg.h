#pragma once
// What the quick translation program enters into the machine's registry
// beside its COM class: its place in the panel's component list and in the
// browser toolbar's selection group, written by "RegServer" and taken out
// by "UnregServer".

void RegisterSnapraComponents();
void UnregisterSnapraComponents();
