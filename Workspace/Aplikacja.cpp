/*
 * Runs the program: Polish locale and Qt's Polish texts, then the start of the settings variables
 * (a refusal ends with 0), the program's style with a fall-back to the default one, the about box
 * and the application name. Only when the data module is created do the main window and the
 * message loop run. The variables are finalised in every case except a refusal.
 */
#include "Aplikacja.h"

#include "DM.h"
#include "Main.h"
#include "Oprogram.h"
#include "Start.h"
#include "Style.h"
#include "Zmienne.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

void PolskieTeksty(QApplication &aplikacja)
{
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    auto *tlumacz = new QTranslator(&aplikacja);
    if (tlumacz->load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        aplikacja.installTranslator(tlumacz);
}

} // namespace

int BlokGlowny(QApplication &aplikacja, const QStringList &argumenty)
{
    PolskieTeksty(aplikacja);

    if (InicjalizacjaZmiennych(argumenty) == WynikStartu::Odmowa)
        return 0;

    // An empty style name, or one that fails to apply, is replaced by the default style.
    if (StylProgramu.isEmpty() || !UstawStyl(StylProgramu, true)) {
        StylProgramu = StylDomyslny;
        UstawStyl(StylProgramu, true);
    }

    PokazOProgramie();

    QApplication::setApplicationName(QStringLiteral("Quorvexia"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvexia"));

    int wynik = 0;
    if (UtworzDataModule()) {
        {
            // The window lives in an inner block so it is destroyed before the data module it uses
            // is freed.
            auto okno = std::make_unique<TfrmMain>();
            okno->show();
            wynik = aplikacja.exec();
        }
        ZwolnijDataModule();
    }

    FinalizacjaZmiennych();
    return wynik;
}
