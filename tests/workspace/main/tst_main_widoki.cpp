// The main window's views of many rows: the first screen comes before the rest, with the row
// count of the whole view and the current row in place, nothing held yet for the rows not read;
// the commands are enabled by the whole view's count while the rest comes in; a command over
// every row and a search work on the whole view, a command on the current row does not wait for
// it; reading a row never changes the model, and the current row is the row the user sees; the
// sort order and the current row are kept; a write of another connection shows after its event.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "IdyWierszy.h"
#include "Dokumenty/EditRejestr_Wex.h"
#include "Main/Main.h"
#include "Main/ModelRachunku.h"
#include "Main/ModelRejestru.h"
#include "SkryptowaneKomunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Widoki/WidokiSQL.h"
#include "Wsparcie.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Documents of 2024 in the sales register and operations of account 1, more than the window
// reads at once.
constexpr int Dokumentow = 5000;
constexpr int Operacji = 3000;

} // namespace

class TestMainWidoki : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    std::unique_ptr<TestowaBaza> m_baza;
    std::unique_ptr<TfrmMain> m_okno;

    Baza &b() { return m_baza->baza(); }

    static ParametryRejestru Rok(const QString &porzadek = QString::fromLatin1(PorzadekWgDaty))
    {
        ParametryRejestru p;
        p.status = 0;
        p.data = QDate(2024, 6, 30);
        p.widokRoczny = true;
        p.idFirma = 1;
        p.porzadek = porzadek;
        return p;
    }

    // The view as a new load of its own gives it.
    QVector<WierszRejestru> Rejestr(const QString &porzadek = QString::fromLatin1(PorzadekWgDaty))
    {
        Transakcja tr(b(), {}, false);
        return WczytajRejestr(tr, Rok(porzadek));
    }
    QVector<WierszRachunku> Rachunek()
    {
        Transakcja tr(b(), {}, false);
        return WczytajRachunek(tr, ParametryRachunku{1, 1, false, QString()});
    }

    // A shown window on the given view (a year of sales for the register), every row in.
    TfrmMain &Okno(int widok)
    {
        TrybPracy = widok;
        m_okno = std::make_unique<TfrmMain>();
        TfrmMain &o = *m_okno;
        o.resize(1000, 700);
        if (widok != rrRachunki) {
            const QSignalBlocker b1(o.dtpData), b2(o.cbWidokRoczny);
            o.dtpData->setDate(QDate(2024, 6, 30));
            o.cbWidokRoczny->setChecked(true);
            o.OtworzBiezacyWidok();
            o.UstawUkladWidoku();
        }
        o.show();
        QApplication::setActiveWindow(&o);
        [&] { QVERIFY(QTest::qWaitForWindowActive(&o)); }();
        [&] { QTRY_VERIFY(o.NasluchujeZdarzen()); }();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!o.WczytujeWidok(), 20000); }();
        // the first delivery of the listeners is the current counts, not an event
        QTest::qWait(150);
        return o;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        m_baza = std::make_unique<TestowaBaza>();
        LokalizacjaBazy = m_baza->sciezka();
        QVERIFY(UtworzDataModule());
        Wykonaj(b(), QStringLiteral("INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (1, 'Firma A')"));
        Wykonaj(b(), QStringLiteral("INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (10, 'Kowalski', 1)"));
        Wykonaj(b(), QStringLiteral("INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (1, 'Eksport')"));
        // numbers out of the order of the ids and of the days, several documents a day
        b().WykonajDDL(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
            "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, ROZLICZONE, KURS, JEDNOSTKA,"
            " IDWALUTA, IDKONTRAHENT, ROZNICADODATNIA, ROZNICAUJEMNA, KOREKTAPLN) VALUES (1000 + :i, 0, 1,"
            " 'FV/' || MOD(:i * 7919, %1) || '/24', DATEADD(DAY, MOD(:i * 31, 366), DATE '2024-01-01'), 100 + :i,"
            " 0, 4.3, 1, 698582, 10, 0, 0, 0); i = i + 1; END END")
                           .arg(Dokumentow));
        Wykonaj(b(), QStringLiteral("INSERT INTO RACHUNKIWAL (IDRACHUNKIWAL, IDFIRMA, IDWALUTA, BANK, NUMER, DATA,"
                                    " SALDOPOCZ, METODA, JEDNOSTKAPOCZ, KURSPOCZ) VALUES (1, 1, 698582, 'Bank',"
                                    " '11112222333344445555666677', '2020-01-01', 0, 0, 1, 0)"));
        b().WykonajDDL(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
            "INSERT INTO RACHUNEK (IDRACHUNEK, IDRACHUNKIWAL, IDFIRMA, IDKONTRAHENT, IDWALUTA, NUMER, DATA, DEBET,"
            " CREDIT, SALDO, DEBETROZLICZ, CREDITROZLICZ, KURS, JEDNOSTKA, DATAPRZELI, ROZNICADODATNIA, RAVG,"
            " ZAKSIEGOWANY) VALUES (20000 + :i, 1, 1, 10, 698582, 'OP ' || :i, DATEADD(DAY, -(:i / 3), DATE"
            " '2024-12-31'), 10, 0, 10, 0, 0, 4.5, 1, DATE '2024-12-31', 0, 0, 'Y'); i = i + 1; END END")
                           .arg(Operacji));
    }

    void init()
    {
        UstawGlobalneProgramu(*m_dom);
        LokalizacjaSieciowa.clear();
        IDFirma = 1;
        IDRachunkiWal218 = 1;
        Uhl = false;
        PorzadekRejestru = QString::fromLatin1(PorzadekWgDaty);
    }

    void cleanup()
    {
        m_okno.reset();
        ZatrzymajOdpowiadanie();
        WyboryDokumentu.Grupa = nullptr;
    }

    void cleanupTestCase()
    {
        m_okno.reset();
        ZwolnijDataModule();
        m_baza.reset();
        m_dom.reset();
    }

    // The first screen: the whole view's row count and the current (last) row read at once, the
    // rest while the window's events run; the commands follow the whole view's count from the
    // start and do not flicker while the rest comes in; in the end the rows of a new load.
    void pierwszyEkranIReszta()
    {
        TfrmMain &o = Okno(rrSprzedaz);
        QSignalSpy wczytano(&o, &TfrmMain::WczytanoWidok);
        int wylaczen = 0;
        connect(o.Akcja(QStringLiteral("actKasuj")), &QAction::changed, &o,
                [&] { wylaczen += o.Akcja(QStringLiteral("actKasuj"))->isEnabled() ? 0 : 1; });
        o.OtworzBiezacyWidok();
        o.UstawUkladWidoku();
        QVERIFY(o.WczytujeWidok());
        QCOMPARE(o.dsRejestr->rowCount(), Dokumentow);
        QCOMPARE(o.BiezacyWierszRejestru(), Dokumentow - 1);
        QVERIFY(o.dsRejestr->Wczytany(Dokumentow - 1));
        QVERIFY(!o.dsRejestr->Wczytany(0));
        // the rows not read take no room yet
        QVERIFY(!o.dsRejestr->Rozszerzony());
        QVERIFY(o.dsRejestr->index(0, ModelRejestru::kNumer).data().toString().isEmpty());
        QVERIFY(o.Akcja(QStringLiteral("actKasuj"))->isEnabled());
        QVERIFY(o.Stan().wierszeRejestru);
        const QVector<WierszRejestru> nowe = Rejestr();
        QCOMPARE(o.IdBiezacegoDokumentu(), nowe.constLast().IDREJESTR);
        QCOMPARE(o.dsRejestr->index(Dokumentow - 1, ModelRejestru::kNumer).data().toString(), nowe.constLast().NUMER);

        QVERIFY(wczytano.wait(20000));
        QVERIFY(o.dsRejestr->Kompletny());
        QCOMPARE(wylaczen, 0);
        QVERIFY(o.Akcja(QStringLiteral("actKasuj"))->isEnabled());
        QCOMPARE(Idy(o.dsRejestr->Wiersze()), Idy(nowe));
        QCOMPARE(o.dsRejestr->index(0, ModelRejestru::kNumer).data().toString(), nowe.constFirst().NUMER);
        QCOMPARE(o.IdBiezacegoDokumentu(), nowe.constLast().IDREJESTR);
    }

    // A command over every visible document, started while the rest is coming in, works on the
    // whole view: every document gets the group.
    void polecenieNaCalymWidoku()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno(rrSprzedaz);
        o.OtworzBiezacyWidok();
        QVERIFY(o.WczytujeWidok());
        WyboryDokumentu.Grupa = [] { return 1; };
        k.odpowiedz(KomunikatIdTak);
        o.Akcja(QStringLiteral("actGrupChangeAll"))->trigger();
        Transakcja tr(b());
        Zapytanie q(tr, QStringLiteral("SELECT COUNT(*) FROM REJESTR WHERE IDGRUPA = 1"));
        q.Otworz();
        QCOMPARE(q.Int(0), Dokumentow);
        tr.Commit();
        Wykonaj(b(), QStringLiteral("UPDATE REJESTR SET IDGRUPA = NULL"));
    }

    // The search goes over every row, also those not read yet.
    void szukanieWCalymWidoku()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno(rrSprzedaz);
        o.OtworzBiezacyWidok();
        QVERIFY(!o.dsRejestr->Wczytany(0));
        const WierszRejestru pierwszy = Rejestr().constFirst();
        o.szukanieRejestru->UstawTekst(pierwszy.NUMER);
        o.szukanieRejestru->UstawOpcje(true, false);
        QVERIFY(o.szukanieRejestru->SzukajOdKrawedzi(true));
        QCOMPARE(o.IdBiezacegoDokumentu(), pierwszy.IDREJESTR);
        QCOMPARE(k.ile(), 0);
    }

    // The number order: the first screen and the whole view in the server's order of the numbers,
    // the current document kept.
    void porzadekWgNumeru()
    {
        TfrmMain &o = Okno(rrSprzedaz);
        QSignalSpy wczytano(&o, &TfrmMain::WczytanoWidok);
        const int srodek = o.dsRejestr->IdWiersza(Dokumentow / 2);
        QVERIFY(o.PrzejdzDoDokumentu(srodek));
        o.miSortujWgNumeruClick();
        QCOMPARE(o.IdBiezacegoDokumentu(), srodek);
        const QVector<WierszRejestru> nowe = Rejestr(QString::fromLatin1(PorzadekWgNumeru));
        QCOMPARE(o.dsRejestr->IdWiersza(0), nowe.constFirst().IDREJESTR);
        QVERIFY(o.dsRejestr->Wczytany(o.BiezacyWierszRejestru()));
        QVERIFY(wczytano.wait(20000));
        QCOMPARE(Idy(o.dsRejestr->Wiersze()), Idy(nowe));
        QCOMPARE(o.IdBiezacegoDokumentu(), srodek);
        o.miSortujWgDatyClick();
        QTRY_VERIFY_WITH_TIMEOUT(!o.WczytujeWidok(), 20000);
        QCOMPARE(Idy(o.dsRejestr->Wiersze()), Idy(Rejestr()));
        QCOMPARE(o.IdBiezacegoDokumentu(), srodek);
    }

    // Writes of another connection show after their event, the current document kept: one
    // written so that it moves past the current one, one deleted, one new; and an event that comes
    // while the view is still coming in.
    void zapisInnegoPolaczenia()
    {
        TfrmMain &o = Okno(rrSprzedaz);
        QSignalSpy przeladowania(&o, &TfrmMain::PrzeladowanoPoZdarzeniu);
        const int biezacy = o.dsRejestr->IdWiersza(2000);
        const int przed = o.dsRejestr->IdWiersza(10);
        const int usuwany = o.dsRejestr->IdWiersza(20);
        QVERIFY(o.PrzejdzDoDokumentu(biezacy));
        Wykonaj(b(), QStringLiteral("UPDATE REJESTR SET DATA='2024-12-31', NETTO=1 WHERE IDREJESTR=%1").arg(przed));
        Wykonaj(b(), QStringLiteral("DELETE FROM REJESTR WHERE IDREJESTR=%1").arg(usuwany));
        Wykonaj(b(), QStringLiteral("INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, KURS, JEDNOSTKA,"
                                    " IDWALUTA, IDKONTRAHENT) VALUES (90000, 0, 1, 'FV/nowa', '2024-01-01', 5, 4.3, 1,"
                                    " 698582, 10)"));
        QTRY_VERIFY_WITH_TIMEOUT(Idy(o.dsRejestr->Wiersze()) == Idy(Rejestr()), 10000);
        QVERIFY(przeladowania.count() >= 1);
        QCOMPARE(o.IdBiezacegoDokumentu(), biezacy);
        QCOMPARE(o.dsRejestr->rowCount(), Dokumentow);
        const WierszRejestru *w = o.dsRejestr->Wiersz(o.dsRejestr->WierszId(przed));
        QVERIFY(w);
        QCOMPARE(w->NETTO, Money(10000));

        // while the view is still coming in: the load goes on, what it read kept, however often
        // the events come; the refresh after its last row shows what was written
        o.OtworzBiezacyWidok();
        QVERIFY(o.WczytujeWidok());
        QCOMPARE(o.IdBiezacegoDokumentu(), biezacy);
        przeladowania.clear();
        QSignalSpy wczytano(&o, &TfrmMain::WczytanoWidok);
        QSignalSpy odNowa(o.dsRejestr, &QAbstractItemModel::modelReset);
        Wykonaj(b(), QStringLiteral("UPDATE REJESTR SET NUMER='FV/po zmianie' WHERE IDREJESTR=90000"));
        QElapsedTimer czas;
        czas.start();
        while (o.WczytujeWidok() && czas.elapsed() < 5000) {
            o.IBEvents1EventAlert();
            QTest::qWait(5);
        }
        QVERIFY(!o.WczytujeWidok());
        QCOMPARE(odNowa.count(), 0);
        QCOMPARE(wczytano.count(), 1);
        QTRY_VERIFY(przeladowania.count() >= 1);
        const QVector<WierszRejestru> nowe = Rejestr();
        QCOMPARE(Idy(o.dsRejestr->Wiersze()), Idy(nowe));
        QCOMPARE(o.dsRejestr->Wiersz(o.dsRejestr->WierszId(90000))->NUMER, QStringLiteral("FV/po zmianie"));
        QCOMPARE(o.IdBiezacegoDokumentu(), biezacy);
        QCOMPARE(odNowa.count(), 0);
        Wykonaj(b(), QStringLiteral("DELETE FROM REJESTR WHERE IDREJESTR=90000"));
        Wykonaj(b(), QStringLiteral("INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, KURS, JEDNOSTKA,"
                                    " IDWALUTA, IDKONTRAHENT) VALUES (%1, 0, 1, 'FV/usuniety', '2024-01-01', 5, 4.3, 1,"
                                    " 698582, 10)").arg(usuwany));
    }

    // Another connection writes more than a refresh takes one by one: the view is opened again in
    // parts (its first screen at once, from the same document), not read whole at once.
    void wieleZapisowInnegoPolaczenia()
    {
        TfrmMain &o = Okno(rrSprzedaz);
        QSignalSpy przeladowania(&o, &TfrmMain::PrzeladowanoPoZdarzeniu);
        const int biezacy = o.dsRejestr->IdWiersza(1000);
        QVERIFY(o.PrzejdzDoDokumentu(biezacy));
        b().WykonajDDL(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 300) DO BEGIN "
            "INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, KURS, JEDNOSTKA, IDWALUTA, IDKONTRAHENT)"
            " VALUES (95000 + :i, 0, 1, 'FV/seria/' || :i, DATEADD(DAY, MOD(:i, 300), DATE '2024-01-01'), 5, 4.3, 1,"
            " 698582, 10); i = i + 1; END END"));
        QVERIFY(przeladowania.wait(10000));
        QVERIFY(o.WczytujeWidok());
        QCOMPARE(o.dsRejestr->rowCount(), Dokumentow + 300);
        QCOMPARE(o.IdBiezacegoDokumentu(), biezacy);
        QTRY_VERIFY_WITH_TIMEOUT(!o.WczytujeWidok(), 20000);
        QCOMPARE(Idy(o.dsRejestr->Wiersze()), Idy(Rejestr()));
        QCOMPARE(o.IdBiezacegoDokumentu(), biezacy);
        Wykonaj(b(), QStringLiteral("DELETE FROM REJESTR WHERE IDREJESTR >= 95000"));
    }

    // A command on the current operation does not wait for the rest of the view: unposting and
    // posting the last operation read its neighbours, not the whole account, and act on it.
    void polecenieNaBiezacymWierszu()
    {
        SkryptowaneKomunikaty k;
        TfrmMain &o = Okno(rrRachunki);
        o.OtworzBiezacyWidok();
        o.UstawUkladWidoku();
        QVERIFY(o.WczytujeWidok());
        QSignalSpy wczytano(&o, &TfrmMain::WczytanoWidok);
        const int ostatnia = o.IdBiezacejOperacji();
        QCOMPARE(ostatnia, Rachunek().constLast().IDRACHUNEK);
        const auto zaksiegowana = [&] {
            Transakcja tr(b());
            Zapytanie q(tr, QStringLiteral("SELECT ZAKSIEGOWANY FROM RACHUNEK WHERE IDRACHUNEK = %1").arg(ostatnia));
            q.Otworz();
            const QString z = q.Tekst(0);
            tr.Commit();
            return z;
        };
        o.Akcja(QStringLiteral("actOdksieguj"))->trigger();
        QCOMPARE(zaksiegowana(), QStringLiteral("N"));
        QCOMPARE(wczytano.count(), 0);
        QVERIFY(!o.dsRachunek->Kompletny());
        QCOMPARE(o.IdBiezacejOperacji(), ostatnia);
        o.Akcja(QStringLiteral("actZaksieguj"))->trigger();
        QCOMPARE(zaksiegowana(), QStringLiteral("Y"));
        QCOMPARE(wczytano.count(), 0);
        QCOMPARE(k.ile(), 0);
        QCOMPARE(o.IdBiezacejOperacji(), ostatnia);
    }

    // While a command runs the load takes no step (nothing changes under the command); it goes on
    // when the command ends.
    void wczytywanieCzekaNaPolecenie()
    {
        TfrmMain &o = Okno(rrSprzedaz);
        o.OtworzBiezacyWidok();
        QVERIFY(!o.dsRejestr->Wczytany(0));
        QSignalSpy wczytano(&o, &TfrmMain::WczytanoWidok);
        {
            TfrmMain::Polecenie polecenie(o);
            QTest::qWait(500);
            QVERIFY(!o.dsRejestr->Wczytany(0));
            QVERIFY(!o.dsRejestr->Rozszerzony());
            QCOMPARE(wczytano.count(), 0);
        }
        QVERIFY(wczytano.wait(20000));
        QVERIFY(o.dsRejestr->Kompletny());
    }

    // Reading a row of a view still coming in never changes the model, also where the rest of the
    // view would leave a row out (a document whose contractor is missing, from a database without
    // the foreign key); the current row is the row the user sees, read when it is not yet.
    void odczytNieZmieniaModelu()
    {
        SkryptowaneKomunikaty k;
        b().WykonajDDL(QStringLiteral("ALTER TABLE REJESTR DROP CONSTRAINT FK_REJESTR_KONTRAHENT"));
        Wykonaj(b(), QStringLiteral("INSERT INTO REJESTR (IDREJESTR, STATUS, IDFIRMA, NUMER, DATA, NETTO, KURS, JEDNOSTKA,"
                                    " IDWALUTA, IDKONTRAHENT) VALUES (90001, 0, 1, 'FV/bez kontrahenta', '2024-01-01', 5,"
                                    " 4.3, 1, 698582, 777)"));
        TfrmMain &o = Okno(rrSprzedaz);
        QCOMPARE(o.dsRejestr->rowCount(), Dokumentow);
        o.OtworzBiezacyWidok();
        QVERIFY(o.WczytujeWidok());
        QCOMPARE(o.dsRejestr->rowCount(), Dokumentow + 1);
        const int bezKontrahenta = o.dsRejestr->WierszId(90001);
        QVERIFY(bezKontrahenta >= 0 && bezKontrahenta < 100);
        const int wiersz = bezKontrahenta + 1;
        const int id = o.dsRejestr->IdWiersza(wiersz);
        QVERIFY(!o.dsRejestr->Wczytany(wiersz));
        QCOMPARE(o.dsRejestr->Wiersz(wiersz), nullptr);
        QVERIFY(o.dsRejestr->index(wiersz, ModelRejestru::kNumer).data().toString().isEmpty());
        QCOMPARE(o.dsRejestr->rowCount(), Dokumentow + 1);
        QVERIFY(o.WczytujeWidok());

        QVERIFY(o.PrzejdzDoDokumentu(id));
        const WierszRejestru *w = o.BiezacyDokument();
        QVERIFY(w);
        QCOMPARE(w->IDREJESTR, id);
        QCOMPARE(o.BiezacyWierszRejestru(), wiersz);
        QCOMPARE(o.dsRejestr->rowCount(), Dokumentow + 1);
        QCOMPARE(k.ile(), 0);

        // the end of the load leaves the document out; the current row stays the same document
        QTRY_VERIFY_WITH_TIMEOUT(!o.WczytujeWidok(), 20000);
        QCOMPARE(o.dsRejestr->rowCount(), Dokumentow);
        QCOMPARE(o.IdBiezacegoDokumentu(), id);
        QCOMPARE(Idy(o.dsRejestr->Wiersze()), Idy(Rejestr()));

        // a month, read whole at once, the document left out before the current one: the current
        // row is still the same document
        const int wStyczniu = o.dsRejestr->IdWiersza(100);
        QVERIFY(o.PrzejdzDoDokumentu(wStyczniu));
        QVERIFY(o.BiezacyDokument()->DATA.month() == 1 && o.BiezacyDokument()->DATA.day() > 1);
        {
            const QSignalBlocker b1(o.dtpData), b2(o.cbWidokRoczny);
            o.dtpData->setDate(QDate(2024, 1, 15));
            o.cbWidokRoczny->setChecked(false);
        }
        o.OtworzBiezacyWidok();
        QVERIFY(!o.WczytujeWidok());
        QVERIFY(o.dsRejestr->rowCount() < 1000);
        QCOMPARE(o.dsRejestr->WierszId(90001), -1);
        QCOMPARE(o.IdBiezacegoDokumentu(), wStyczniu);
        Wykonaj(b(), QStringLiteral("DELETE FROM REJESTR WHERE IDREJESTR=90001"));
        b().WykonajDDL(QStringLiteral("ALTER TABLE REJESTR ADD CONSTRAINT FK_REJESTR_KONTRAHENT FOREIGN KEY (IDKONTRAHENT)"
                                      " REFERENCES KONTRAHENT (IDKONTRAHENT)"));
    }

    // The account view: the first screen with the whole count and the last operation, the
    // commands of a view with rows enabled at once; after an event of another connection the
    // current operation is kept.
    void rachunek()
    {
        TfrmMain &o = Okno(rrRachunki);
        QSignalSpy przeladowania(&o, &TfrmMain::PrzeladowanoPoZdarzeniu);
        o.OtworzBiezacyWidok();
        o.UstawUkladWidoku();
        QVERIFY(o.WczytujeWidok());
        QCOMPARE(o.dsRachunek->rowCount(), Operacji);
        const QVector<WierszRachunku> nowe = Rachunek();
        QCOMPARE(o.IdBiezacejOperacji(), nowe.constLast().IDRACHUNEK);
        QVERIFY(o.Akcja(QStringLiteral("actZaksieguj"))->isEnabled());
        QVERIFY(o.Akcja(QStringLiteral("actSaldoPLN"))->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!o.WczytujeWidok(), 20000);
        QCOMPARE(Idy(o.dsRachunek->Wiersze()), Idy(nowe));

        const int biezaca = o.dsRachunek->IdWiersza(1500);
        QVERIFY(o.PrzejdzDoOperacji(biezaca));
        Wykonaj(b(), QStringLiteral("UPDATE RACHUNEK SET DATA='2025-01-01' WHERE IDRACHUNEK=%1")
                         .arg(o.dsRachunek->IdWiersza(100)));
        QVERIFY(przeladowania.wait(10000));
        QCOMPARE(Idy(o.dsRachunek->Wiersze()), Idy(Rachunek()));
        QCOMPARE(o.IdBiezacejOperacji(), biezaca);
    }
};

QTEST_MAIN(TestMainWidoki)
#include "tst_main_widoki.moc"
