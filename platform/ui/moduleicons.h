#pragma once
// The icon resources of a module file (program or shared library): PNG
// pictures by resource id, kept in the file's ".qnicons" section so that
// another process finds them by the module's path without loading it.
// iconpackwriter.h writes the source that puts them there.

#include <QImage>

#include <string>

// The icon with that resource id; a null image when the file cannot be
// read, holds no such section or no such id.
QImage ReadModuleIcon(const std::string& modulePath, int resourceId);
