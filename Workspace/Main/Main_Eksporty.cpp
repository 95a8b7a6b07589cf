// The main window's commands of one subject: XLS exports.
#include "Main/Main.h"

#include "Aplikacja/Aplikacja.h"
#include "Dialogi/EditEksportOperacji_Wex.h"
#include "Main/ModelRachunku.h"
#include "Main/ModelRejestru.h"
#include "Raporty/ArkuszEksportu.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>

namespace {

// Builds the workbook with the hourglass, then saves and opens it.
void Eksportuj(const std::function<bool(ArkuszXLS &, QString *)> &buduj)
{
    ArkuszXLS arkusz;
    QString blad;
    bool zbudowano = false;
    {
        // The wait cursor lasts only while the workbook is built. It is gone before the error box
        // or the save.
        KursorOczekiwania kursor;
        zbudowano = buduj(arkusz, &blad);
    }
    if (!zbudowano) {
        KomunikatBlad(blad, QStringLiteral(" BŁĄD !"), 16);
        return;
    }
    ZapiszIOtworzEksport(arkusz);
}

} // namespace

// Unlike the register commands, errors here go through ZBledem rather than a BladBazy handler.
void TfrmMain::PolaczEksporty()
{
    Obsluz(actEksportOperacji, [this] { ZBledem([this] { actEksportOperacjiExecute(); }); });
    Obsluz(actEksportRachunkow, [this] { ZBledem([this] { actEksportRachunkowExecute(); }); });
}

void TfrmMain::actEksportOperacjiExecute()
{
    if (!PodajZakresEksportu(EksportDataOd, EksportDataDo))
        return;
    // The range is kept in EksportDataOd/Do, so the dialog offers it again next time.
    const QDate od = EksportDataOd, do_ = EksportDataDo;
    // Only the account rows loaded in the model are exported, limited to the chosen dates.
    Eksportuj([this, od, do_](ArkuszXLS &a, QString *blad) { return ArkuszOperacji(a, dsRachunek->Wiersze(), od, do_, blad); });
}

void TfrmMain::actEksportRachunkowExecute()
{
    if (KomunikatPytanieNie(QStringLiteral("Czy wykonać eksport do arkusza kalkulacyjnego ?"), QStringLiteral(" PYTANIE"),
                            292)
        != KomunikatIdTak)
        return;
    // The register rows loaded in the model are exported.
    Eksportuj([this](ArkuszXLS &a, QString *blad) { return ArkuszDokumentow(a, dsRejestr->Wiersze(), blad); });
}
