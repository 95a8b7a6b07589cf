#include "Slowniki/Rachunkiwal_Wex.h"

#include <QHeaderView>

#include "Slowniki/EditRachunkiwal_Wex.h"
#include "Ustawienia/Zmienne.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>

TfrmRachunkiwal::TfrmRachunkiwal(QWidget *rodzic) : OknoSlownika(rodzic)
{
    setObjectName(QStringLiteral("frmRachunkiwal"));
    Siatka()->setObjectName(QStringLiteral("dbgRachunkiwal"));
    UstawTytul(QStringLiteral("Rachunki walutowe"));
    setMinimumSize(715, 260);
    actDodaj->setText(QStringLiteral("Nowy rachunek"));
    DodajPrzycisk(actDodaj);
    DodajPrzycisk(actPopraw);
    DodajPrzycisk(actKasuj);
    DodajPrzycisk(actWybierz);
    DodajPrzycisk(actWyjscie);
    UstawMenuSiatki({actDodaj, actPopraw, actKasuj});
}

QString TfrmRachunkiwal::TekstMetody(int metoda)
{
    switch (metoda) {
    case 0:
        return QStringLiteral("FIFO");
    case 1:
        return QStringLiteral("LIFO");
    default:
        return {};
    }
}

QString TfrmRachunkiwal::SqlListy() const
{
    QString sql = QStringLiteral(
        "select rachunkiwal.idrachunkiwal, rachunkiwal.idfirma, rachunkiwal.numer, rachunkiwal.bank,"
        " rachunkiwal.idwaluta, rachunkiwal.data, rachunkiwal.opis, rachunkiwal.saldopocz, rachunkiwal.kurspocz,"
        " rachunkiwal.jednostkapocz, rachunkiwal.metoda, waluta.kod"
        " from RACHUNKIWAL, WALUTA"
        " where rachunkiwal.idwaluta=waluta.idwaluta and rachunkiwal.idfirma=:idfirma");
    if (Waluta > 0)
        sql += QStringLiteral(" and waluta.idwaluta=:iwaluta");
    sql += QStringLiteral(" order by rachunkiwal.bank");
    return sql;
}

void TfrmRachunkiwal::UstawParametryListy(Zapytanie &q) const
{
    q.UstawInt(QStringLiteral("idfirma"), IDFirma);
    if (Waluta > 0)
        q.UstawInt(QStringLiteral("iwaluta"), Waluta);
}

QList<KolumnaSlownika> TfrmRachunkiwal::Kolumny() const
{
    KolumnaSlownika bank = KolumnaWidoczna(QStringLiteral("BANK"), QStringLiteral("Nazwa banku"));
    bank.piksele = 283;
    KolumnaSlownika numer = KolumnaWidoczna(QStringLiteral("NUMER"), QStringLiteral("Numer"));
    numer.piksele = 194;
    KolumnaSlownika kod = KolumnaWidoczna(QStringLiteral("KOD"), QStringLiteral("Waluta"));
    kod.piksele = 56;
    kod.wyrownanie = Qt::AlignCenter;
    KolumnaSlownika metoda = KolumnaUkryta(QStringLiteral("sMetoda"));
    metoda.tytul = QStringLiteral("Metoda");
    metoda.wyliczenie = [](const Zapytanie &q) { return QVariant(TekstMetody(q.Int("METODA"))); };
    KolumnaSlownika saldo = KolumnaUkryta(QStringLiteral("SALDOPOCZ"), TypPola::Kwota);
    saldo.tytul = QStringLiteral("Saldo początkowe");
    KolumnaSlownika kurs = KolumnaUkryta(QStringLiteral("KURSPOCZ"), TypPola::Kwota);
    kurs.miejsc = 4;
    return {KolumnaUkryta(QStringLiteral("IDRACHUNKIWAL"), TypPola::Liczba),
            KolumnaUkryta(QStringLiteral("IDFIRMA"), TypPola::Liczba),
            bank,
            numer,
            kod,
            metoda,
            saldo,
            KolumnaUkryta(QStringLiteral("IDWALUTA"), TypPola::Liczba),
            KolumnaUkryta(QStringLiteral("DATA"), TypPola::Data),
            KolumnaWidoczna(QStringLiteral("OPIS"), QStringLiteral("Opis")),
            kurs,
            KolumnaUkryta(QStringLiteral("JEDNOSTKAPOCZ"), TypPola::Liczba),
            KolumnaUkryta(QStringLiteral("METODA"), TypPola::Liczba)};
}

QString TfrmRachunkiwal::SqlDodaj() const
{
    return QStringLiteral("INSERT INTO RACHUNKIWAL (IDFIRMA,NUMER,BANK,IDWALUTA,DATA,OPIS,SALDOPOCZ,KURSPOCZ,"
                          "JEDNOSTKAPOCZ,METODA) VALUES (:idfirma,:numer,:bank,:idwaluta,:data,:opis,:saldopocz,"
                          ":kurspocz,:jednostkapocz,:metoda)");
}

QString TfrmRachunkiwal::SqlPopraw() const
{
    return QStringLiteral("UPDATE RACHUNKIWAL SET IDFIRMA=:idfirma, NUMER=:numer, BANK=:bank, OPIS=:opis,"
                          " IDWALUTA=:idwaluta, DATA=:data, SALDOPOCZ=:saldopocz, KURSPOCZ=:kurspocz,"
                          " JEDNOSTKAPOCZ=:jednostkapocz, METODA=:metoda WHERE IDRACHUNKIWAL=:idrachunkiwal");
}

QString TfrmRachunkiwal::SqlKasuj() const
{
    return QStringLiteral("DELETE FROM RACHUNKIWAL WHERE IDRACHUNKIWAL=:ID");
}

QString TfrmRachunkiwal::PytanieKasowania() const
{
    return QStringLiteral("Czy usunąć zaznaczony rachunek ?");
}

QString TfrmRachunkiwal::KomunikatKasowania() const
{
    return QStringLiteral("Nie można usunąć tego rachunku !");
}

WartosciSlownika TfrmRachunkiwal::WartosciNowe() const
{
    WartosciSlownika w;
    w.insert(QStringLiteral("IDFIRMA"), IDFirma);
    w.insert(QStringLiteral("NUMER"), QString());
    w.insert(QStringLiteral("BANK"), QString());
    w.insert(QStringLiteral("IDWALUTA"), 0);
    w.insert(QStringLiteral("DATA"), QDate::currentDate());
    w.insert(QStringLiteral("OPIS"), QString());
    w.insert(QStringLiteral("SALDOPOCZ"), QVariant::fromValue<qlonglong>(0));
    w.insert(QStringLiteral("KURSPOCZ"), QVariant::fromValue<qlonglong>(0));
    w.insert(QStringLiteral("JEDNOSTKAPOCZ"), 1);
    w.insert(QStringLiteral("METODA"), 0);
    return w;
}

bool TfrmRachunkiwal::Edytuj(WartosciSlownika &w, bool nowy)
{
    DaneRachunkuWal d;
    d.NUMER = w.value(QStringLiteral("NUMER")).toString();
    d.BANK = w.value(QStringLiteral("BANK")).toString();
    d.IDWALUTA = w.value(QStringLiteral("IDWALUTA")).toInt();
    d.DATA = w.value(QStringLiteral("DATA")).toDate();
    d.OPIS = w.value(QStringLiteral("OPIS")).toString();
    d.SALDOPOCZ = w.value(QStringLiteral("SALDOPOCZ")).toLongLong();
    d.KURSPOCZ = w.value(QStringLiteral("KURSPOCZ")).toLongLong();
    d.JEDNOSTKAPOCZ = w.value(QStringLiteral("JEDNOSTKAPOCZ")).toInt();
    d.METODA = w.value(QStringLiteral("METODA")).toInt();
    if (!EdytujRachunekWalutowy(d, !nowy))
        return false;
    w.insert(QStringLiteral("NUMER"), d.NUMER);
    w.insert(QStringLiteral("BANK"), d.BANK);
    w.insert(QStringLiteral("IDWALUTA"), d.IDWALUTA);
    w.insert(QStringLiteral("DATA"), d.DATA);
    w.insert(QStringLiteral("OPIS"), d.OPIS);
    w.insert(QStringLiteral("SALDOPOCZ"), QVariant::fromValue<qlonglong>(d.SALDOPOCZ));
    w.insert(QStringLiteral("KURSPOCZ"), QVariant::fromValue<qlonglong>(d.KURSPOCZ));
    w.insert(QStringLiteral("JEDNOSTKAPOCZ"), d.JEDNOSTKAPOCZ);
    w.insert(QStringLiteral("METODA"), d.METODA);
    return true;
}

void TfrmRachunkiwal::PoOtwarciu()
{
    ZnajdzId(IDRachunkiWal218);
    // the title gradient of the main window's grids, with their thin light separators (a style
    // sheet background alone leaves the platform's heavy frame around every section)
    const QString linia = Siatka()->palette().color(QPalette::Mid).name();
    Siatka()->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, "
                       "stop:1 #fecda0); border: none; border-right: 1px solid %1; border-bottom: 1px solid %1; "
                       "padding: 2px 4px; }")
            .arg(linia));
}

int PokazRachunkiWalutowe(bool trybWyboru, int idWaluta)
{
    auto *okno = new TfrmRachunkiwal;
    okno->Waluta = idWaluta;
    if (trybWyboru)
        okno->UstawTytul(QStringLiteral("Wybierz rachunek własny do wprowadzenia operacji"));
    return PokazSlownik(okno, trybWyboru);
}
