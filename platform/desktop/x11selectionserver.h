#pragma once
// The selections this program holds on the X server: taken with a time the
// server has just given (an older one would lose against the holder before
// us), served to the programs that ask (large data in pieces, as INCR
// transfers), and let go when another program takes them.

#include "platform/desktop/desktop.h"
#include "platform/desktop/x11connection.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class X11SelectionServer {
public:
    explicit X11SelectionServer(X11Connection& x);

    // Takes the selection with `data`; false when the server did not give it.
    bool Hold(xcb_atom_t selection, const SelectionData& data);
    // What this program holds of the selection; null when it holds none.
    const SelectionData* Held(xcb_atom_t selection) const;
    // Forgets what it held (the caller tells the server).
    void Forget(xcb_atom_t selection) { held_.erase(selection); }

    // Serves the events that concern what it holds; false for any other event.
    bool Handle(const xcb_generic_event_t& event);

    // Told when another program has been given the content of a selection
    // (not only its list of formats).
    std::function<void(xcb_atom_t selection)> onServed;

private:
    struct Holding {
        SelectionData data;
        xcb_timestamp_t since = XCB_CURRENT_TIME;
    };
    // A large answer that goes in pieces, each when the requestor has taken
    // the one before.
    struct Transfer {
        xcb_window_t requestor = XCB_NONE;
        xcb_atom_t property = XCB_NONE;
        xcb_atom_t type = XCB_NONE;
        QByteArray bytes;
        qsizetype sent = 0;
        std::chrono::steady_clock::time_point lastStep;
    };

    xcb_timestamp_t serverTime();
    void serve(const xcb_selection_request_event_t& request);
    struct Answer {
        xcb_atom_t type = XCB_NONE;
        uint8_t format = 8;
        QByteArray bytes;
    };
    // Nothing for a target it does not hold.
    std::optional<Answer> answer(const Holding& holding, xcb_atom_t target);
    void sendPiece(Transfer& transfer);
    void dropStaleTransfers();

    X11Connection& x_;
    std::map<xcb_atom_t, Holding> held_;
    std::vector<Transfer> transfers_;
};
