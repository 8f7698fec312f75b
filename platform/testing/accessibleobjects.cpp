// GLib first: Qt's keywords are macros that its headers would trip on.
#include <atspi/atspi.h>

#include "platform/testing/accessibleobjects.h"
#include "platform/desktop/gobjectptr.h"

#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <memory>

namespace {

// A tree larger than this is walked no further.
constexpr int kMostObjects = 4000;

// Takes over a string that the caller must free; null becomes an empty string.
QString taken(gchar* text) {
    const QString result = QString::fromUtf8(text ? text : "");
    g_free(text);
    return result;
}

// Records an object before its children. The budget is passed by reference, so the whole walk
// shares one count and not each branch its own.
void collect(AtspiAccessible* object, const QString& role, int& budget,
             std::vector<AccessibleObject>& found) {
    // With a budget of 4000, the 4001st object brings it to -1 and is not recorded; the loops
    // further up see the negative value and stop too.
    if (--budget < 0)
        return;
    AccessibleObject seen;
    seen.role = taken(atspi_accessible_get_role_name(object, nullptr));
    seen.name = taken(atspi_accessible_get_name(object, nullptr));
    GPtr<AtspiStateSet> states(atspi_accessible_get_state_set(object));
    // An object whose states cannot be read counts as not showing.
    seen.showing = states && atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING);
    // An object without a component interface, or without extents, keeps an empty rectangle.
    if (GPtr<AtspiComponent> component{atspi_accessible_get_component_iface(object)}) {
        if (AtspiRect* box =
                atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, nullptr)) {
            seen.extents = QRect(box->x, box->y, box->width, box->height);
            g_free(box);
        }
    }
    // The role filters only what is recorded. The walk goes on below objects of other roles, so a
    // button inside a panel is still found.
    if (role.isEmpty() || seen.role == role)
        found.push_back(seen);
    // A failed call gives a negative count, and the loop then does not run.
    const int count = atspi_accessible_get_child_count(object, nullptr);
    for (int i = 0; i < count && budget >= 0; ++i)
        if (GPtr<AtspiAccessible> child{atspi_accessible_get_child_at_index(object, i, nullptr)})
            collect(child.get(), role, budget, found);
}

} // namespace

std::vector<AccessibleObject> AccessibleObjectsOf(int processId, const QString& role) {
    std::vector<AccessibleObject> found;
    // Initialised once per process, and the result is remembered, so after a failure later calls
    // return an empty list at once. A positive result means that it was initialised already.
    static const bool ready = atspi_init() >= 0;
    if (!ready)
        return found;
    GPtr<AtspiAccessible> desktop(atspi_get_desktop(0));
    const int count = desktop ? atspi_accessible_get_child_count(desktop.get(), nullptr) : 0;
    for (int i = 0; i < count; ++i) {
        GPtr<AtspiAccessible> application(
            atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
        if (!application ||
            atspi_accessible_get_process_id(application.get(), nullptr) != guint(processId))
            continue;
        // Each application object that reports this process id gets a full budget.
        int budget = kMostObjects;
        collect(application.get(), role, budget, found);
    }
    return found;
}

std::optional<AccessibleObject> WaitForAccessible(int processId, const QString& role,
                                                  const QString& name, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // The tree is asked again until the object shows: AT-SPI sends no event
    // a test could wait on without a main loop of its own.
    for (;;) {
        for (const AccessibleObject& object : AccessibleObjectsOf(processId, role))
            if (object.showing && object.name.contains(name))
                return object;
        // Tested after the search, so even a timeout of 0 looks once.
        if (clock.elapsed() > timeoutMs)
            return std::nullopt;
        QThread::msleep(100);
    }
}
