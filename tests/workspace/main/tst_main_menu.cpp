// Every command of the main window's menus, pop-up menus and tool panels is connected to a
// handler: none stands in a menu doing nothing.
#include "Baza/DM.h"
#include "DaneTestowe.h"
#include "Ksiegowosc/Ksiegowanie.h"
#include "Ksiegowosc/Przelewy.h"
#include "Main/Main.h"
#include "Operacje/HakiOperacji.h"
#include "TestowaBaza.h"
#include "Ustawienia/Zmienne.h"
#include "Wsparcie.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <memory>

namespace {

QStringList g_zrzut;

void Zbieraj(QtMsgType, const QMessageLogContext &, const QString &tekst)
{
    g_zrzut << tekst;
}

// True when the action's triggered or toggled signal reaches a handler of the program (a
// function or a slot of an object other than the menus and buttons that merely show it).
bool MaObsluge(QAction *a)
{
    g_zrzut.clear();
    const QtMessageHandler poprzedni = qInstallMessageHandler(Zbieraj);
    a->dumpObjectInfo();
    qInstallMessageHandler(poprzedni);
    bool wSygnale = false;
    for (const QString &w : std::as_const(g_zrzut)) {
        const QString t = w.trimmed();
        if (t.startsWith(QLatin1String("signal:"))) {
            wSygnale = t.contains(QLatin1String("triggered(")) || t.contains(QLatin1String("toggled("));
            continue;
        }
        if (t.startsWith(QLatin1String("SIGNALS IN")))
            break;
        if (!wSygnale)
            continue;
        if (t.startsWith(QLatin1String("<functor")))
            return true;
        if (t.startsWith(QLatin1String("-->")) && !t.contains(QLatin1String("QMenu::")) && !t.contains(QLatin1String("QToolButton::"))
            && !t.contains(QLatin1String("QMenuBar::")) && !t.contains(QLatin1String("QPushButton::")))
            return true;
    }
    return false;
}

void ZbierzAkcje(QMenu *menu, const QString &sciezka, QList<QPair<QString, QAction *>> &akcje)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        const QString nazwa = sciezka + QStringLiteral(" > ") + a->text().remove(QLatin1Char('&'));
        if (a->menu())
            ZbierzAkcje(a->menu(), nazwa, akcje);
        else
            akcje << qMakePair(nazwa, a);
    }
}

} // namespace

class TestMainMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<TymczasowyDom> m_dom;
    std::unique_ptr<TestowaBaza> m_baza;

private slots:
    void initTestCase()
    {
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
        m_baza = std::make_unique<TestowaBaza>(TestowaBaza::PoAktualizacji);
        LokalizacjaBazy = m_baza->sciezka();
        QVERIFY(UtworzDataModule());
    }

    void cleanupTestCase()
    {
        ZwolnijDataModule();
        m_baza.reset();
        m_dom.reset();
    }

    void kazdaPozycjaMaObsluge()
    {
        TfrmMain okno;
        QList<QPair<QString, QAction *>> akcje;
        for (QAction *a : okno.menuBar()->actions()) {
            if (a->menu())
                ZbierzAkcje(a->menu(), a->text().remove(QLatin1Char('&')), akcje);
            else if (!a->isSeparator())
                akcje << qMakePair(a->text().remove(QLatin1Char('&')), a);
        }
        // the window's own pop-up menus (not those of the date edit's calendar)
        for (QMenu *m : okno.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
            ZbierzAkcje(m, m->objectName(), akcje);
        QVERIFY(akcje.size() > 40);
        QStringList bez;
        for (const auto &[nazwa, a] : akcje)
            if (!MaObsluge(a) && !bez.contains(nazwa))
                bez << nazwa;
        QVERIFY2(bez.isEmpty(), qPrintable(QStringLiteral("bez obsługi: ") + bez.join(QStringLiteral("; "))));
        // the posting engine's windows: the settlements of an operation and the transfer's deposits
        QVERIFY(okno.Silnik);
        QVERIFY(okno.Silnik->uslugi.PokazRozliczeniaOperacji && PokazRozliczeniaOperacji);
        QVERIFY(okno.Silnik->uslugi.PrzedPrzelewem);
        QVERIFY(okno.Silnik->uslugi.WybierzRachunekDocelowy);
        QVERIFY(okno.Silnik->uslugi.WyborOpcji);
    }
};

QTEST_MAIN(TestMainMenu)
#include "tst_main_menu.moc"
