#pragma once
// A GLib object (an AT-SPI accessible, its state set ...) released when it
// goes out of scope. Include after the GLib headers.

#include <memory>

template <class T> struct GObjectUnref {
    void operator()(T* object) const {
        if (object)
            g_object_unref(object);
    }
};
template <class T> using GPtr = std::unique_ptr<T, GObjectUnref<T>>;
