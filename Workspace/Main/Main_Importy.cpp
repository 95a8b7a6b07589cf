// The main window's commands of one subject: MT940 and JPK_FA imports.
#include "Main/Main.h"

#include "Dialogi/OknoPostepuPracy.h"
#include "Importy/ImportJPKFA.h"
#include "Importy/ImportJPKFA_Wex.h"
#include "Importy/ImportMT940.h"
#include "Ustawienia/Zmienne.h"
#include "Baza/Wyszukiwanie.h"
#include "Uslugi/Powloka.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTableView>

#include <memory>

namespace {

// The progress of an import in a window of its own (shown once the work takes longer than a
// moment), in place of the hourglass: the import's questions come up between its steps, over
// the window, which steps aside while they are open.
class OknoPostepu
{
public:
    OknoPostepu(QWidget *rodzic, const QString &tytul)
        : m_okno(std::make_unique<OknoPostepuPracy>(tytul, QStringLiteral("Import"), 700, rodzic))
    {
    }
    OknoPostepu(const OknoPostepu &) = delete;
    OknoPostepu &operator=(const OknoPostepu &) = delete;

    PostepImportu Funkcja()
    {
        return [this](int zrobione, int wszystkie) { m_okno->UstawPostep(zrobione, wszystkie); };
    }
private:
    std::unique_ptr<OknoPostepuPracy> m_okno;
};

} // namespace

void TfrmMain::PolaczImporty()
{
    Obsluz(actImportMT940, [this] { actImportMT940Execute(); });
    Obsluz(actJPKFA, [this] { actJPKFAExecute(); });
}

void TfrmMain::actImportMT940Execute()
{
    if (!MoznaImportowacMT940(IDFirma, IDRachunkiWal218, IDWaluta))
        return;
    ParametryDialoguPliku p;
    p.tytul = QStringLiteral("Import z MT-940");
    const QString plik = WybierzPlikDoOtwarcia(p);
    if (plik.isEmpty())
        return;
    WynikImportuMT940 wynik;
    {
        OknoPostepu postep(this, QStringLiteral("Import operacji z pliku MT-940..."));
        wynik = ImportujMT940(plik, IDFirma, IDRachunkiWal218, IDWaluta, postep.Funkcja());
    }
    OtworzBiezacyWidok();
    if (dbgRachunek && dbgRachunek->model() && dbgRachunek->model()->rowCount() > 0)
        UstawBiezacyWiersz(dbgRachunek, dbgRachunek->model()->rowCount() - 1);
    UstawDostepnoscAkcji();
}

void TfrmMain::actJPKFAExecute()
{
    if (!MoznaImportowacJPKFA(cbWidokRoczny && cbWidokRoczny->isChecked()))
        return;
    if (!WybierzOpcjeImportuJPKFA(WartosciImportowaneJPKFA))
        return;
    ParametryDialoguPliku p;
    p.tytul = QStringLiteral("Otwieranie pliku JPK FA(3)");
    p.filtr = QStringLiteral("Pliki JPK (*.xml)");
    const QString plik = WybierzPlikDoOtwarcia(p);
    if (plik.isEmpty())
        return;
    // the duplicate question covers what the register view lists
    ParametryRejestru widok = m_parametryRejestru;
    if (!m_rejestrOtwarty || widok.status != 0) {
        widok = ParametryRejestru();
        widok.indeksGrupy = cbGrupa ? qMax(0, cbGrupa->currentIndex()) : GrupaWszystkie;
        if (widok.indeksGrupy > GrupaBrak)
            widok.idGrupy = GrupaWgOpisu(cbGrupa->currentText());
    }
    widok.status = 0;
    widok.data = dtpData ? dtpData->date() : Dzisiaj();
    widok.widokRoczny = false;
    widok.idFirma = IDFirma;
    WynikImportuJPKFA wynik;
    {
        OknoPostepu postep(this, QStringLiteral("Import dokumentów z pliku JPK FA..."));
        wynik = ImportujJPKFA(plik, WartosciImportowaneJPKFA, widok, postep.Funkcja());
    }
    OtworzBiezacyWidok();
    if (wynik.ostatniDokument > 0)
        PrzejdzDoDokumentu(wynik.ostatniDokument);
    UstawDostepnoscAkcji();
}
