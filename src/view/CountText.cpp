/*
 * Clears the locale's flag that omits separators, then formats the number.
 */
#include "view/CountText.h"

#include <QLocale>

QString CountText(std::int64_t n)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<qlonglong>(n));
}
