// The type-ahead that every list window shares: the keys of a quick run make one text, a pause
// starts a new one, the name is searched before the code, and a search goes on from the current
// row round to the top. Each list of the program that searches by typed keys is driven the same way.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Kursy/Kurs_Wex.h"
#include "Kursy/RodzajeTabel_Wex.h"
#include "Kursy/TabelaKursow_Wex.h"
#include "Slowniki/Firma_Wex.h"
#include "Slowniki/Grupa_Wex.h"
#include "Slowniki/Kontrahent_Wex.h"
#include "Slowniki/Waluta_Wex.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Three names in every list; of the codes, "QKP" (currencies) and the NIP "777-000-00-01"
// (contractors, companies) belong to "Kappa test" only.
const char *const Dane = R"(
INSERT INTO FIRMA (IDFIRMA, NAZWA1, NIP) VALUES (10, 'Kappa test', '777-000-00-01');
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (20, 'Pharma test');
INSERT INTO FIRMA (IDFIRMA, NAZWA1) VALUES (30, 'Phk test');
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, NIP, IDFIRMA) VALUES (100, 'Kappa test', '777-000-00-01', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (101, 'Pharma test', 10);
INSERT INTO KONTRAHENT (IDKONTRAHENT, NAZWA1, IDFIRMA) VALUES (102, 'Phk test', 10);
INSERT INTO WALUTA (IDWALUTA, KOD, NAZWA) VALUES (100, 'QKP', 'Kappa test');
INSERT INTO WALUTA (IDWALUTA, KOD, NAZWA) VALUES (101, 'QPH', 'Pharma test');
INSERT INTO WALUTA (IDWALUTA, KOD, NAZWA) VALUES (102, 'QPK', 'Phk test');
INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (100, 'Kappa test');
INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (101, 'Pharma test');
INSERT INTO GRUPA (IDGRUPA, OPIS) VALUES (102, 'Phk test');
INSERT INTO RODZAJETABEL (IDRODZAJETABEL, NAZWA) VALUES (100, 'Kappa test');
INSERT INTO RODZAJETABEL (IDRODZAJETABEL, NAZWA) VALUES (101, 'Pharma test');
INSERT INTO RODZAJETABEL (IDRODZAJETABEL, NAZWA) VALUES (102, 'Phk test');
INSERT INTO TABELA (IDTABELA, DATA, NUMER, IDRODZAJETABEL) VALUES (100, '2025-03-05', '044/A/NBP/2025', 30);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (100, 1.5, 1, 100, 100);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (101, 1.5, 1, 101, 100);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (102, 1.5, 1, 102, 100);
INSERT INTO KURS (IDKURS, KURS, JEDNOSTKA, IDWALUTA, IDTABELA) VALUES (103, 0.07, 1, 23, 100);
)";

enum class Lista { Waluty, Grupy, RodzajeTabel, KursyTabeli, Kontrahenci, Firmy, TabelaKursow };

// A list window shown, its grid and the name of its current row.
struct OtwartaLista
{
    std::unique_ptr<QWidget> okno;
    QWidget *siatka = nullptr;
    std::function<QString()> nazwa;
};

template <class T>
OtwartaLista Slownik(const QString &pole, const std::function<void(T *)> &ustaw = {})
{
    auto *o = new T;
    if (ustaw)
        ustaw(o);
    o->Otworz();
    OtwartaLista l;
    l.okno.reset(o);
    l.siatka = o->Siatka();
    l.nazwa = [o, pole] { return o->WartoscBiezacego(pole).toString(); };
    return l;
}

OtwartaLista Otworz(Lista lista)
{
    switch (lista) {
    case Lista::Waluty:
        return Slownik<TfrmWaluta>(QStringLiteral("NAZWA"));
    case Lista::Grupy:
        return Slownik<TfrmGrupa>(QStringLiteral("OPIS"));
    case Lista::RodzajeTabel:
        return Slownik<TfrmRodzajeTabel>(QStringLiteral("NAZWA"));
    case Lista::KursyTabeli:
        return Slownik<TfrmKurs>(QStringLiteral("NAZWA"), [](TfrmKurs *k) { k->IdTabela = 100; });
    case Lista::Kontrahenci:
        return Slownik<TfrmKontrahent>(QStringLiteral("NAZWA1"));
    case Lista::Firmy:
        return Slownik<TfrmFirma>(QStringLiteral("NAZWA1"));
    case Lista::TabelaKursow: {
        auto *o = new TfrmTabelaKursow;
        o->UstawRodzaj(30, QStringLiteral("NBP - tabela A kursy średnie"));
        o->UstawDzien(QDate(2025, 3, 5));
        OtwartaLista l;
        l.okno.reset(o);
        l.siatka = o->StringGrid1;
        l.nazwa = [o] {
            const QTableWidgetItem *i = o->StringGrid1->item(o->StringGrid1->currentRow(), 0);
            return i ? i->text() : QString();
        };
        return l;
    }
    }
    return {};
}

void Pisz(QWidget *w, const QString &tekst)
{
    for (const QChar z : tekst)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(z), Qt::NoModifier);
}

// The keys of one run come within this interval even on a loaded machine.
constexpr int DlugiInterwal = 1000;

// Types the text after a pause longer than the keyboard input interval (shortened for the pause,
// so that the test stays quick): its first key starts a new text.
void PiszPoPrzerwie(QWidget *w, const QString &tekst)
{
    QApplication::setKeyboardInputInterval(50);
    QTest::qWait(150);
    Pisz(w, tekst.left(1));
    QApplication::setKeyboardInputInterval(DlugiInterwal);
    Pisz(w, tekst.mid(1));
}

} // namespace

class TestWyszukiwaniaList : public QObject
{
    Q_OBJECT
    std::unique_ptr<DaneTestowe> m_dane;
    int m_interwal = 0;

private slots:
    void initTestCase()
    {
        m_dane = std::make_unique<DaneTestowe>(QString::fromUtf8(Dane));
        IDFirma = 10;
        // long enough that the keys of one run are never split by a loaded machine
        m_interwal = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(DlugiInterwal);
    }
    void cleanupTestCase()
    {
        QApplication::setKeyboardInputInterval(m_interwal);
        m_dane.reset();
    }

    void przedrostekNazwyPotemKodu_data()
    {
        QTest::addColumn<Lista>("lista");
        QTest::addColumn<QString>("kod"); // typed after a pause: leads to "Kappa test" (empty: no code)
        QTest::newRow("waluty") << Lista::Waluty << "qk";
        QTest::newRow("grupy") << Lista::Grupy << "";
        QTest::newRow("rodzaje tabel") << Lista::RodzajeTabel << "";
        QTest::newRow("kursy tabeli") << Lista::KursyTabeli << "qk";
        QTest::newRow("kontrahenci") << Lista::Kontrahenci << "777";
        QTest::newRow("firmy") << Lista::Firmy << "777";
        QTest::newRow("tabela kursów") << Lista::TabelaKursow << "qk";
    }

    void przedrostekNazwyPotemKodu()
    {
        QFETCH(Lista, lista);
        QFETCH(QString, kod);
        OtwartaLista l = Otworz(lista);
        l.okno->show();
        QVERIFY(QTest::qWaitForWindowExposed(l.okno.get()));

        // "ph" then "k" at once: one text; "ph" leads to a name (before the code PHP of the peso)
        Pisz(l.siatka, QStringLiteral("ph"));
        QCOMPARE(l.nazwa(), QStringLiteral("Pharma test"));
        Pisz(l.siatka, QStringLiteral("k"));
        QCOMPARE(l.nazwa(), QStringLiteral("Phk test"));

        // after a pause "k" is a new text, found past the last row from the top
        PiszPoPrzerwie(l.siatka, QStringLiteral("k"));
        QCOMPARE(l.nazwa(), QStringLiteral("Kappa test"));

        // a text no name begins with: the code
        if (!kod.isEmpty()) {
            PiszPoPrzerwie(l.siatka, QStringLiteral("ph"));
            QCOMPARE(l.nazwa(), QStringLiteral("Pharma test"));
            PiszPoPrzerwie(l.siatka, kod);
            QCOMPARE(l.nazwa(), QStringLiteral("Kappa test"));
        }
    }
};

QTEST_MAIN(TestWyszukiwaniaList)
#include "tst_wyszukiwanielist.moc"
