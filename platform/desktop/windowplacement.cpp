#include "platform/desktop/windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

QRect workAreaOf(const QScreen* screen) {
    return screen ? screen->availableGeometry() : QRect();
}

// Places a window's frame, and again once the frame is known.
class FramePlacer : public QObject {
public:
    explicit FramePlacer(QWidget& window) : QObject(&window), window_(window) {
        setObjectName(kName);
        window.installEventFilter(this);
    }
    static FramePlacer& Of(QWidget& window) {
        auto* placer = window.findChild<FramePlacer*>(kName, Qt::FindDirectChildrenOnly);
        return placer ? *placer : *new FramePlacer(window);
    }

    void Place(QPoint topLeft, bool onScreen) {
        topLeft_ = topLeft;
        onScreen_ = onScreen;
        place();
        waiting_ = !frameKnown();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!waiting_ || watched != &window_)
            return false;
        switch (event->type()) {
        case QEvent::Hide:
            waiting_ = false;
            break;
        // The window manager frames a window before it maps it, and a
        // framed window that kept its client's place gets no move: the
        // first paint on the screen is the first sure moment.
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
            if (frameKnown()) {
                waiting_ = false;
                if (window_.geometry().topLeft() == clientPlace_)
                    place();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr const char* kName = "framePlacer";

    // The frame's margins as the window manager tells them now (the
    // widget's own idea of them can lag behind); none before it has.
    QMargins margins() const {
        const QWindow* native = window_.windowHandle();
        return native ? native->frameMargins() : QMargins();
    }
    bool frameKnown() const { return !margins().isNull(); }
    void place() {
        const QMargins frameMargins = margins();
        const QRect frame(topLeft_, window_.size().grownBy(frameMargins));
        const QRect fitted = onScreen_ ? OntoScreens(frame) : frame;
        if (fitted.size() != frame.size())
            window_.resize(fitted.size().shrunkBy(frameMargins));
        clientPlace_ = fitted.topLeft() + QPoint(frameMargins.left(), frameMargins.top());
        // A move adds the margins the widget knows of to the point.
        window_.move(clientPlace_ - (window_.geometry().topLeft() - window_.pos()));
    }

    QWidget& window_;
    QPoint topLeft_;
    QPoint clientPlace_;
    bool onScreen_ = false;
    bool waiting_ = false;
};

} // namespace

QRect OntoScreens(const QRect& stored) {
    const QScreen* home = QGuiApplication::primaryScreen();
    int64_t most = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = stored.intersected(workAreaOf(screen));
        const int64_t area = int64_t(common.width()) * common.height();
        if (area > most) {
            most = area;
            home = screen;
        }
    }
    const QRect area = workAreaOf(home);
    if (!area.isValid())
        return stored;
    const QSize size = stored.size().boundedTo(area.size());
    const int left =
        std::max(area.left(), std::min(stored.left(), area.right() + 1 - size.width()));
    const int top = std::max(area.top(), std::min(stored.top(), area.bottom() + 1 - size.height()));
    return QRect(QPoint(left, top), size);
}

void PlaceFrame(QWidget& window, QPoint topLeft) {
    FramePlacer::Of(window).Place(topLeft, false);
}

void PlaceFrameOnScreen(QWidget& window, QPoint topLeft) {
    FramePlacer::Of(window).Place(topLeft, true);
}

bool OnAScreen(QPoint point) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen* screen) { return workAreaOf(screen).contains(point); });
}
