#pragma once
// The file dialog of the programs: like the platform's, each one starts in
// the folder of the last file chosen in any of them (the working folder
// before the first choice).

#include <QFileDialog>

class FileDialog : public QFileDialog {
public:
    explicit FileDialog(QWidget* parent);

    void done(int result) override;
};
