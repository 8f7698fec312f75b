#pragma once
// Style markers of the editor's panes: text under them turns red and keeps
// the rest of its look. The word highlight lies above the plain highlight;
// each pane has one, over the word that corresponds to the one selected.

#include "platform/led/stylemarker.h"

class TAHilightStyleMarker : public StyleMarker {
public:
    int GetPriority() const override { return 1; }
    IncrementalTextFont GetStyle() const override {
        IncrementalTextFont red;
        red.textColor = QColor(255, 0, 0);
        return red;
    }
};

class WordHilightStyleMarker : public TAHilightStyleMarker {
public:
    int GetPriority() const override { return 2; }
};
