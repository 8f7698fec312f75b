#pragma once
// The main window's status bar with the engine chooser: a message pane, a
// pane per indicator id showing the text its update handler sets, and the
// chooser button for the active document's engine owner in the last pane,
// which shrinks to nothing while there is no owner. Each indicator pane
// follows an item with its id, so that the window's update-UI sets its text.

#include "engine/enginechooser_.h"

#include <QStatusBar>

#include <vector>

class EngineChooserButton;
class QAction;
class QLabel;
class QMainWindow;

class EngineChooserStatusBar : public QStatusBar {
public:
    // The chooser pane's width while a button shows; -1: the default (20).
    explicit EngineChooserStatusBar(int chooserPaneWidth = -1);
    ~EngineChooserStatusBar() override;

    // Becomes the window's status bar (id 59393) with one pane per id (the
    // first, 0, is the message pane); the last pane holds the chooser.
    bool Create(QMainWindow* parent, const std::vector<UINT>& indicators,
                EngineChooser_::Owner* owner);
    // With an owner: the button (made on first need) chooses for it and the
    // pane has its width; without: the pane shrinks to nothing. The button's
    // chooser refreshes when the owner changed or `force` is set.
    void ShowEngineChooser(EngineChooser_::Owner* owner, bool force);
    virtual EngineChooserButton* CreateChooserButton();
    // The button at the chooser pane's top left, 28 x 16.
    virtual void PositionChooserButton();
    // The pane's width becomes `width`, or the text's width when wider.
    void StatusBarPaneFitText(int pane, const QString& text, int width);

    int GetPaneCount() const { return int(panes_.size()); }
    QWidget* GetPane(int index) const;
    QString GetPaneText(int index) const;
    int GetPaneWidth(int index) const;
    // The item whose update sets the pane's text.
    QAction* GetPaneItem(int index) const;
    EngineChooserButton* GetChooserButton() const { return button_; }
    int GetChooserPaneIndex() const { return chooserPane_; }

    // The tooltip of a command: the part after the first line feed of its
    // prompt text; the base asks the framework's standard prompts.
    virtual std::string GetPromptText(UINT id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int chooserWidth() const;

    EngineChooserButton* button_ = nullptr;
    int chooserPane_ = -1;
    int chooserPaneWidth_;
    std::vector<QWidget*> panes_;
    std::vector<QAction*> items_;
    QLabel* message_ = nullptr;
};
