#pragma once
// The QCoreApplication of a test program without windows, created once:
// COM's local servers and the D-Bus calls need its event loop.

void StartTestCoreApplication();
