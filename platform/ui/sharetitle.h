#pragma once
// A window title carrying the share of long work done: "[40%] title".

#include <QString>

QString TitleWithShare(int percent, const QString& title);
