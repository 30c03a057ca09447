/*
 * Registers Liberation Sans, then DejaVu Sans, as Qt's substitutes for the two families the
 * buttons ask for.
 */
#include "FontSubstitutes.h"

#include <QFont>
#include <QStringList>

namespace qtbackend {

void installFontSubstitutes()
{
    const QStringList standIns{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("Arial"), standIns);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), standIns);
}

} // namespace qtbackend
