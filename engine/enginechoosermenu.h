#pragma once
// The engine chooser's popup menus: a flat list of every pair with its
// picture, and a list grouped by source language with a submenu of target
// languages per source. Each is a chooser of its own, refreshed for the
// owner it is given; an item's command is kFirstPairCommand + its index in
// the menu's pair list.

#include "engine/enginechooser_.h"

#include <QMenu>

class EngineChooserMenu : public QMenu, public EngineChooser_ {
public:
    explicit EngineChooserMenu(QWidget* ownerWindow);

    // The chooser's refresh, then one item per pair, then the extra items.
    void Refresh() override;
    // Items a program adds after the pairs; none here.
    virtual void AddExtraItems() {}
};

class EngineChooserMenuClass : public QMenu, public EngineChooser_ {
public:
    explicit EngineChooserMenuClass(QWidget* ownerWindow);

    void Refresh() override;
    virtual void AddExtraItems() {}
};

// The pair command an item of either menu carries; 0 for other items.
UINT PairCommandOf(const QAction* item);
