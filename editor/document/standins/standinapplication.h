#pragma once
// The program of one stand-in applet. "RegServer" and "UnregServer"
// register or remove its class (in the registry of the test that runs it);
// started by COM ("Embedding") it serves the class until the last of its
// objects goes, and ends by itself when no client comes within a minute.

#include "framework/appcommodule.h"

int RunAppletStandIn(int argc, char** argv, const ObjectMapEntry& applet,
                     const ServerRegistration& registration);
