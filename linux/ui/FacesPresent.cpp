/*
 * Filters the wanted faces by the installed list and keeps wanted's own spelling: wanted {A, b, B}
 * with installed {B} gives {b}.
 */
#include "linux/ui/FacesPresent.h"

namespace kestrava {

QStringList facesPresent(const QStringList& wanted, const QStringList& installed) {
    QStringList present;
    for (const QString& face : wanted) {
        if (installed.contains(face, Qt::CaseInsensitive) &&
            !present.contains(face, Qt::CaseInsensitive)) {
            present.append(face);
        }
    }
    return present.isEmpty() ? wanted : present;
}

} // namespace kestrava
