#include "Slowniki/Firma_Wex.h"

#include "Slowniki/EditFirma_Wex.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QTableView>
#include <QThread>

#include <memory>

namespace {

const char *const PolaEdytora[] = {"NAZWA1", "NAZWA2", "ULICA", "NUMERDOMU", "MIEJSCOWOSC",
                                   "KODPOCZTOWY", "NIP", "KRAJ", "TELEFON"};

PolaFirmy DoPol(const WartosciSlownika &w)
{
    auto t = [&w](const char *pole) { return w.value(QString::fromLatin1(pole)).toString(); };
    PolaFirmy p;
    p.NAZWA1 = t("NAZWA1");
    p.NAZWA2 = t("NAZWA2");
    p.ULICA = t("ULICA");
    p.NUMERDOMU = t("NUMERDOMU");
    p.MIEJSCOWOSC = t("MIEJSCOWOSC");
    p.KODPOCZTOWY = t("KODPOCZTOWY");
    p.NIP = t("NIP");
    p.KRAJ = t("KRAJ");
    p.TELEFON = t("TELEFON");
    return p;
}

void ZPol(const PolaFirmy &p, WartosciSlownika &w)
{
    w.insert(QStringLiteral("NAZWA1"), p.NAZWA1);
    w.insert(QStringLiteral("NAZWA2"), p.NAZWA2);
    w.insert(QStringLiteral("ULICA"), p.ULICA);
    w.insert(QStringLiteral("NUMERDOMU"), p.NUMERDOMU);
    w.insert(QStringLiteral("MIEJSCOWOSC"), p.MIEJSCOWOSC);
    w.insert(QStringLiteral("KODPOCZTOWY"), p.KODPOCZTOWY);
    w.insert(QStringLiteral("NIP"), p.NIP);
    w.insert(QStringLiteral("KRAJ"), p.KRAJ);
    w.insert(QStringLiteral("TELEFON"), p.TELEFON);
}

WartosciSlownika NoweWartosciFirmy()
{
    WartosciSlownika w;
    for (const char *pole : PolaEdytora)
        w.insert(QString::fromLatin1(pole), QString());
    return w;
}

} // namespace

TfrmFirma::TfrmFirma(QWidget *rodzic) : OknoSlownika(rodzic)
{
    setObjectName(QStringLiteral("frmFirma"));
    Siatka()->setObjectName(QStringLiteral("dbgFirma"));
    UstawTytul(QStringLiteral("Firmy"));
    DodajPrzycisk(actDodaj);
    DodajPrzycisk(actPopraw);
    DodajPrzycisk(actWyjscie);
    DodajPrzycisk(actWybierz);
    UstawMenuSiatki({actDodaj, actPopraw, actPokaz, actKasuj});
    resize(560, 420);
}

QString TfrmFirma::SqlListy() const
{
    return QStringLiteral("select * from FIRMA where inne <> 'N' or inne is null order by nazwa1,nazwa2");
}

QList<KolumnaSlownika> TfrmFirma::Kolumny() const
{
    KolumnaSlownika nazwa1 = KolumnaWidoczna(QStringLiteral("NAZWA1"), QStringLiteral("Nazwa"), TypPola::Tekst, 40);
    KolumnaSlownika nazwa2 = KolumnaWidoczna(QStringLiteral("NAZWA2"), QStringLiteral(" "), TypPola::Tekst, 40);
    QList<KolumnaSlownika> k{KolumnaUkryta(QStringLiteral("IDFIRMA"), TypPola::Liczba), nazwa1, nazwa2};
    for (const char *pole : {"ULICA", "NUMERDOMU", "MIEJSCOWOSC", "KODPOCZTOWY", "NIP", "KRAJ", "TELEFON", "INNE"})
        k.append(KolumnaUkryta(QString::fromLatin1(pole)));
    return k;
}

QString TfrmFirma::SqlDodaj() const
{
    return QStringLiteral("INSERT INTO FIRMA (NAZWA1, NAZWA2, ULICA, NUMERDOMU, MIEJSCOWOSC, KODPOCZTOWY, NIP, KRAJ,"
                          " TELEFON) VALUES (:nazwa1, :nazwa2, :ulica, :numerdomu, :miejscowosc, :kodpocztowy, :nip,"
                          " :kraj, :telefon)");
}

QString TfrmFirma::SqlPopraw() const
{
    return QStringLiteral("UPDATE FIRMA SET NAZWA1=:nazwa1, NAZWA2=:nazwa2, ULICA=:ulica, NUMERDOMU=:numerdomu,"
                          " MIEJSCOWOSC=:miejscowosc, KODPOCZTOWY=:kodpocztowy, NIP=:nip, KRAJ=:kraj,"
                          " TELEFON=:telefon WHERE IDFIRMA=:idfirma");
}

QString TfrmFirma::SqlKasuj() const
{
    return QStringLiteral("DELETE FROM FIRMA WHERE IDFIRMA=:ID");
}

QString TfrmFirma::PytanieKasowania() const
{
    return QStringLiteral("Czy usunąć zaznaczoną firmę ?");
}

QString TfrmFirma::KomunikatKasowania() const
{
    return QString::fromUtf16(NiepoprawnyZapis);
}

bool TfrmFirma::Edytuj(WartosciSlownika &w, bool nowy)
{
    if (nowy)
        w = NoweWartosciFirmy();
    PolaFirmy p = DoPol(w);
    if (!EdytujFirme(p, false))
        return false;
    ZPol(p, w);
    return true;
}

void TfrmFirma::PoOtwarciu()
{
    ZnajdzId(IDFirma);
}

void TfrmFirma::actPokazExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    PolaFirmy p = DoPol(Model()->Wiersz(BiezacyWiersz()));
    EdytujFirme(p, true);
}

void TfrmFirma::actKasujExecute()
{
    if (BiezacyWiersz() < 0)
        return;
    if (Model()->LiczbaWierszy() < 2) {
        KomunikatBlad(QStringLiteral("Nie można usunąć jedynej (ostatniej) firmy !"));
        return;
    }
    const int id = IdBiezacego();
    const QString nazwa = WartoscBiezacego(QStringLiteral("NAZWA1")).toString().trimmed();
    if (id == IDFirma) {
        KomunikatBlad(QStringLiteral("Nie można usunąć firmy w której aktualnie jesteśmy. Proszę przejść do innej "
                                     "firmy i dopiero wówczas usunąć firmę ")
                      + nazwa);
        return;
    }
    if (KomunikatPytanieNie(PytanieKasowania()) != KomunikatIdTak)
        return;
    bool ok = false;
    const QString slowo = QInputDialog::getText(this, QStringLiteral("UWAGA: usuwanie firmy !!!"),
                                                QStringLiteral("Jeżeli na pewno usunąć, to wpisz słowo KASUJ"),
                                                QLineEdit::Normal, QString(), &ok);
    if (!ok || slowo.toUpper() != QLatin1String("KASUJ"))
        return;

    const int zakladka = BiezacyWiersz();
    // first hidden, so the company leaves the list at once
    const bool ukryta = WykonajZapis(QStringLiteral("UPDATE FIRMA SET INNE='N' WHERE IDFIRMA=:idfirma"),
                                     [id](Zapytanie &q) { q.UstawInt(QStringLiteral("idfirma"), id); });
    Odswiez();
    if (!ukryta) {
        UstawBiezacyWiersz(zakladka);
        UstawDostepnoscAkcji();
        KomunikatBlad(QString::fromUtf16(NiepoprawnyZapis));
        return;
    }
    {
        KursorOczekiwania kursor;
        QThread::msleep(2000);
    }
    // then removed, unless data still refer to it: it then stays hidden
    const bool usunieta = WykonajZapis(SqlKasuj(), [id](Zapytanie &q) { q.UstawInt(QStringLiteral("ID"), id); });
    Odswiez();
    UstawBiezacyWiersz(zakladka);
    UstawDostepnoscAkcji();
    if (usunieta)
        KomunikatInformacja(QStringLiteral("Usunięte !"));
    else
        KomunikatInformacja(QStringLiteral("Firma %1 została ukryta na liście firm, ale nie została usunięta "
                                           "z bazy danych, ponieważ odwołują się do niej zapisane dane "
                                           "(kontrahenci, rachunki, dokumenty lub operacje).")
                                .arg(nazwa));
}

int PokazFirmy(bool trybWyboru)
{
    std::unique_ptr<TfrmFirma> okno;
    {
        KursorOczekiwania kursor;
        okno = std::make_unique<TfrmFirma>();
        okno->UstawTrybWyboru(trybWyboru);
        okno->Otworz();
    }
    const int wynik = okno->exec();
    return wynik == QDialog::Accepted ? okno->Wynik() : 0;
}
