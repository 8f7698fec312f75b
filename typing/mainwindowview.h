#pragma once
// The typing window's client: the icon bar on the left, the pane over the
// rest, laid out again at every size change.

#include <QWidget>

class IconBar;
class MainWindow;
class MainWindowEditView;

class MainWindowView : public QWidget {
public:
    explicit MainWindowView(MainWindow* window);

    MainWindowEditView* GetPane() const { return fPane; }
    IconBar* GetIconBar() const { return fIconBar; }
    void Layout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    MainWindowEditView* fPane;
    IconBar* fIconBar;
};
