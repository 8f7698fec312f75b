#pragma once
// The QApplication of a test program with widgets, created once, offscreen
// unless QT_QPA_PLATFORM names another platform, with the suite's fonts only
// and a 9-point desktop font.

void StartTestWidgetApplication();
