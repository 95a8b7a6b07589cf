// The main window's commands of one subject: rate tables and the rate-table window.
#include "Main/Main.h"

#include "Kursy/Kurs_Wex.h"
#include "Kursy/RodzajeTabel_Wex.h"
#include "Kursy/Tabela_Wex.h"
#include "Kursy/TabelaKursow_Wex.h"
#include "Kursy/WyszukiwanieKursu.h"

#include <QAction>

void TfrmMain::PolaczKursy()
{
    // the windows the editors' rate lookup opens for a missing table or rate
    OknaKursow.PokazTabele = [](int idRodzajeTabel, const QString &nazwa, const QDate &data) {
        PokazTabeleRodzaju(idRodzajeTabel, nazwa, data);
    };
    OknaKursow.DodajKurs = [](int idTabela, const QString &numer, int idWaluta) {
        PokazKursyTabeli(idTabela, numer, idWaluta);
    };
    Obsluz(actRodzajeTabel, [this] { actRodzajeTabelExecute(); });
    Obsluz(miPokazTabeleKursow, [this] { Pokaztabelekursow1Click(); });
}

void TfrmMain::actRodzajeTabelExecute()
{
    WybierzRodzajTabeli(false);
}

void TfrmMain::Pokaztabelekursow1Click()
{
    PokazTabeleKursow(QDate::currentDate());
}
