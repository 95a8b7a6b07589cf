// Creates the database template from its SQL recipe: qx_szablon <recipe.sql>... <template file>
// The file is written under a temporary name and renamed at the end, so a failed run leaves no
// half-made template behind.
#include "Baza/Baza.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "użycie: qx_szablon przepis.sql... plik_szablonu\n");
        return 2;
    }
    const QString cel = args.last();
    const QString tymczasowy = cel + QStringLiteral(".tworzenie");
    QString skrypt;
    for (const QString &przepis : args.mid(0, args.size() - 1)) {
        QFile f(przepis);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "qx_szablon: nie można odczytać %s\n", qPrintable(przepis));
            return 1;
        }
        skrypt += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    QFile::remove(tymczasowy);
    try {
        Baza::Utworz(tymczasowy);
        Baza baza;
        baza.Polacz(tymczasowy);
        baza.WykonajSkrypt(skrypt);
        baza.Rozlacz();
    } catch (const BladBazy &b) {
        std::fprintf(stderr, "qx_szablon: %s\n", b.what());
        QFile::remove(tymczasowy);
        return 1;
    }
    QFile::remove(cel);
    if (!QFile::rename(tymczasowy, cel)) {
        std::fprintf(stderr, "qx_szablon: nie można zapisać %s\n", qPrintable(cel));
        QFile::remove(tymczasowy);
        return 1;
    }
    return 0;
}
