#pragma once
// The editor's save dialog: a file dialog that adds the workspace extension
// while its first filter is chosen.

#include "platform/ui/filedialog.h"

class FileDialog_SaveWithExtension : public FileDialog {
public:
    explicit FileDialog_SaveWithExtension(QWidget* parent);

protected:
    // The filter at `index` was chosen: the first one adds "twk".
    void OnTypeChange(int index);
};
