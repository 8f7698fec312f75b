// GLib first: Qt's keywords are macros that its headers would trip on.
#include <atspi/atspi.h>

#include "platform/desktop/accessiblecaret.h"
#include "platform/desktop/gobjectptr.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Objects looked at in one search at most: a tree that large is walked no
// further.
constexpr int kMostObjects = 4000;

bool hasState(AtspiAccessible* object, AtspiStateType state) {
    GPtr<AtspiStateSet> states(atspi_accessible_get_state_set(object));
    return states && atspi_state_set_contains(states.get(), state);
}

// The focused object under `object` that shows text, depth first through
// the objects that are showing.
GPtr<AtspiAccessible> focusedText(AtspiAccessible* object, int& budget, Clock::time_point end) {
    if (--budget < 0 || Clock::now() > end)
        return nullptr;
    if (hasState(object, ATSPI_STATE_FOCUSED)) {
        GPtr<AtspiText> text(atspi_accessible_get_text_iface(object));
        if (text)
            return GPtr<AtspiAccessible>(ATSPI_ACCESSIBLE(g_object_ref(object)));
    }
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(object, &error);
    if (error) {
        g_error_free(error);
        return nullptr;
    }
    for (int i = 0; i < count && budget >= 0; ++i) {
        GPtr<AtspiAccessible> child(atspi_accessible_get_child_at_index(object, i, nullptr));
        if (!child || !hasState(child.get(), ATSPI_STATE_SHOWING))
            continue;
        if (GPtr<AtspiAccessible> found = focusedText(child.get(), budget, end))
            return found;
    }
    return nullptr;
}

// The focused text, asked of the application in one call where it answers
// such questions (GTK does): under load, the walk's hundreds of calls can
// outlast the wait. Null when it cannot be asked or finds none.
GPtr<AtspiAccessible> focusedTextAsked(AtspiAccessible* application) {
    GPtr<AtspiCollection> collection(atspi_accessible_get_collection_iface(application));
    if (!collection)
        return nullptr;
    GPtr<AtspiStateSet> states(atspi_state_set_new(nullptr));
    atspi_state_set_add(states.get(), ATSPI_STATE_FOCUSED);
    atspi_state_set_add(states.get(), ATSPI_STATE_SHOWING);
    std::unique_ptr<GArray, void (*)(GArray*)> interfaces(
        g_array_new(FALSE, FALSE, sizeof(const gchar*)),
        [](GArray* array) { g_array_free(array, TRUE); });
    const gchar* text = "Text";
    g_array_append_val(interfaces.get(), text);
    GPtr<AtspiMatchRule> rule(atspi_match_rule_new(
        states.get(), ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, nullptr,
        ATSPI_Collection_MATCH_ALL, interfaces.get(), ATSPI_Collection_MATCH_ALL, FALSE));
    GError* error = nullptr;
    GArray* found = atspi_collection_get_matches(
        collection.get(), rule.get(), ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE, &error);
    if (error)
        g_error_free(error);
    GPtr<AtspiAccessible> first;
    if (found) {
        for (guint i = 0; i < found->len; ++i) {
            AtspiAccessible* match = g_array_index(found, AtspiAccessible*, i);
            if (!first)
                first.reset(match);
            else
                g_object_unref(match);
        }
        g_array_free(found, TRUE);
    }
    return first;
}

std::optional<CaretPlace> caretOf(AtspiAccessible* object) {
    GPtr<AtspiText> text(atspi_accessible_get_text_iface(object));
    if (!text)
        return std::nullopt;
    GError* error = nullptr;
    const int offset = atspi_text_get_caret_offset(text.get(), &error);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    const int length = atspi_text_get_character_count(text.get(), nullptr);
    // Behind the last character the caret stands at that character's right edge.
    const bool atEnd = offset >= length && length > 0;
    AtspiRect* box = atspi_text_get_character_extents(text.get(), atEnd ? length - 1 : offset,
                                                      ATSPI_COORD_TYPE_SCREEN, &error);
    if (error || !box) {
        if (error)
            g_error_free(error);
        return std::nullopt;
    }
    CaretPlace place;
    place.source = CaretPlace::Caret;
    place.point = QPoint(atEnd ? box->x + box->width : box->x, box->y);
    place.height = box->height;
    g_free(box);
    if (place.height <= 0)
        return std::nullopt;
    return place;
}

// Whether the accessibility bus's launcher tells its address within the
// time: atspi_init asks it too, but waits 25 seconds for the answer.
bool busAnswers(int timeoutMs) {
    if (std::getenv("AT_SPI_BUS_ADDRESS"))
        return true;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                       "GetAddress"),
        QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool accessibilityReady(int timeoutMs) {
    static bool ready = false;
    if (!ready && busAnswers(timeoutMs))
        ready = atspi_init() >= 0;
    return ready;
}

} // namespace

std::optional<CaretPlace> AccessibleCaret(int32_t processId, int timeoutMs) {
    atspi_set_timeout(timeoutMs, timeoutMs);
    if (processId <= 0 || !accessibilityReady(timeoutMs))
        return std::nullopt;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    GPtr<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop)
        return std::nullopt;
    const int count = atspi_accessible_get_child_count(desktop.get(), nullptr);
    for (int i = 0; i < count && Clock::now() < end; ++i) {
        GPtr<AtspiAccessible> application(
            atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
        if (!application ||
            atspi_accessible_get_process_id(application.get(), nullptr) != guint(processId))
            continue;
        // Walked all the same when the answer is nothing: not every
        // application matches such questions as GTK does.
        if (GPtr<AtspiAccessible> focused = focusedTextAsked(application.get()))
            if (std::optional<CaretPlace> caret = caretOf(focused.get()))
                return caret;
        int budget = kMostObjects;
        if (GPtr<AtspiAccessible> focused = focusedText(application.get(), budget, end))
            return caretOf(focused.get());
    }
    return std::nullopt;
}
