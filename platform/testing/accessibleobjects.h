#pragma once
// What an application shows to assistive technologies, as a test finds its
// controls the way a screen reader would: the objects of a process by role
// and name, with their places on the screen. Needs the AT-SPI bus
// (VirtualDesktop with accessibility).

#include <QRect>
#include <QString>

#include <optional>
#include <vector>

struct AccessibleObject {
    QString role;
    QString name;
    // In screen pixels.
    QRect extents;
    bool showing = false;
};

// The objects of the process's accessible tree (depth first), those with
// `role` only when it is given ("push button", "menu item" ...).
std::vector<AccessibleObject> AccessibleObjectsOf(int processId, const QString& role = {});
// The first showing object of the role whose name holds `name`; nothing when
// none shows within the time.
std::optional<AccessibleObject> WaitForAccessible(int processId, const QString& role,
                                                  const QString& name, int timeoutMs = 10000);
