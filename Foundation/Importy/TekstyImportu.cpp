#include "Importy/TekstyImportu.h"

namespace {

constexpr int DlugoscSzczegolow = 300;

} // namespace

QString SkrocDoKomunikatu(const QString &tekst, int najwiecej)
{
    najwiecej = qMax(1, najwiecej);
    // only the part that can be shown is looked at (a field may hold a whole file)
    const qsizetype okno = qsizetype(najwiecej) * 4 + 16;
    QString t = tekst.left(okno).simplified();
    if (t.size() > najwiecej)
        return t.left(najwiecej - 1) + QChar(u'…');
    if (tekst.size() > okno)
        return t + QChar(u'…');
    return t;
}

QString SzczegolyBledu(const QString &tekst)
{
    const QString t = SkrocDoKomunikatu(tekst, DlugoscSzczegolow);
    return t.isEmpty() ? QString() : QStringLiteral("\r\n\r\nSzczegóły: ") + t;
}
