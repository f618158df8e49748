#include "game/entry.h"

#include <QLocale>
#include <QString>

#include <cmath>

std::optional<double> parse_entry(const QString &text, const QLocale &locale)
{
    QString entry = text.trimmed();
    if (entry.endsWith(QChar(0x00B0)))
        entry = entry.chopped(1).trimmed();

    // "1,000" is no angle: thousands separators would only hide a typo.
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    QLocale local = locale;
    local.setNumberOptions(QLocale::RejectGroupSeparator);

    bool ok = false;
    double value = c.toDouble(entry, &ok);
    if (!ok)
        value = local.toDouble(entry, &ok);
    if (!ok || !std::isfinite(value) || value < 0.0 || value > 180.0)
        return std::nullopt;
    return value + 0.0; // -0 becomes 0
}
