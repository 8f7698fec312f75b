/*
 * Prefixes a title with a percentage; filled in last, the title keeps any "%1" of its own.
 */
#include "platform/ui/sharetitle.h"

QString TitleWithShare(int percent, const QString& title) {
    return QStringLiteral("[%1%] %2").arg(percent).arg(title);
}
