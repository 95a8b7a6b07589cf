// A long job's progress and wait windows never cover a question the job asks: while the real
// message box (or a dialog the job opens) is open it is the window on top with the keyboard, a
// progress window waiting to show itself waits, and the windows come back after it.
#include "Dialogi/OknoPostepuPracy.h"
#include "Dialogi/WspolneDialogi.h"
#include "Raporty/ProszeCzekac.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/OknaPostepu.h"
#include "Wsparcie.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

// What was seen while a box or dialog was open.
struct Stan
{
    bool otwarte = false;
    bool naWierzchu = false;   // the box was the active modal window and the active window
    bool postepWidoczny = true; // some progress window was visible meanwhile
    Qt::CursorShape kursor = Qt::BlankCursor;
    QWidget *rodzic = nullptr;
};

bool WidocznyPostep(const QList<QWidget *> &okna)
{
    for (QWidget *w : okna)
        if (w && w->isVisible())
            return true;
    return false;
}

// Answers the first modal window that is not one of `postep` after `czekajMs` (longer than a
// progress window's delay) with Enter, looking at what is on top meanwhile.
void Obserwuj(Stan &stan, const QList<QWidget *> &postep, int czekajMs)
{
    OdpowiadajNaOknaModalne([&stan, postep, czekajMs](QWidget *w) {
        if (stan.otwarte || postep.contains(w))
            return;
        stan.otwarte = true;
        QTest::qWait(czekajMs);
        stan.naWierzchu = QApplication::activeModalWidget() == w;
        stan.naWierzchu = stan.naWierzchu && CzekajNaKlawiature(w);
        stan.postepWidoczny = WidocznyPostep(postep);
        if (QGuiApplication::overrideCursor())
            stan.kursor = QGuiApplication::overrideCursor()->shape();
        stan.rodzic = w->parentWidget();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Return);
    });
}

} // namespace

class TestOknaPostepu : public QObject
{
    Q_OBJECT
    std::unique_ptr<TymczasowyDom> m_dom;

private slots:
    void initTestCase()
    {
        m_dom = std::make_unique<TymczasowyDom>();
        UstawGlobalneProgramu(*m_dom);
    }
    void cleanup() { ZatrzymajOdpowiadanie(); }

    // A progress window already shown steps aside for a question of its job - the box, or a
    // dialog the job opens (a chooser, a report of errors) - and comes back after it; the box
    // or dialog belongs to the window the job runs in, not to the hidden progress window.
    void pokazanyUstepuje_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("komunikat") << false;
        QTest::newRow("dialog wyboru") << true;
    }
    void pokazanyUstepuje()
    {
        QFETCH(bool, dialog);
        QWidget glowne;
        glowne.resize(400, 300);
        glowne.show();
        QApplication::setActiveWindow(&glowne);
        QVERIFY(QTest::qWaitForWindowActive(&glowne));
        OknoPostepuPracy postep(QStringLiteral("Import operacji z pliku MT-940..."), QStringLiteral("Import"), 0,
                                &glowne);
        postep.UstawPostep(1, 10);
        QTRY_VERIFY(postep.isVisible());
        QVERIFY(CzekajNaKlawiature(&postep));
        Stan s;
        Obserwuj(s, {&postep}, 300);
        if (dialog) {
            QDialog wybor(OknoWlasciciela());
            auto *ok = new QPushButton(QStringLiteral("Wybierz"), &wybor);
            ok->setDefault(true);
            connect(ok, &QPushButton::clicked, &wybor, &QDialog::accept);
            QCOMPARE(wybor.exec(), int(QDialog::Accepted));
        } else {
            QCOMPARE(KomunikatBlad(QStringLiteral("Niezgodność waluty rachunku\r\noraz pobranego pliku MT940.")),
                     KomunikatIdOK);
        }
        QVERIFY(s.otwarte);
        QVERIFY(s.naWierzchu);
        QVERIFY(!s.postepWidoczny);
        QCOMPARE(s.rodzic, &glowne);
        QVERIFY(postep.isVisible()); // back after the box
    }

    // A modal window that interrupts the progress windows interrupts them only while it is
    // shown: hidden (not closed, not destroyed), closed or destroyed it lets them show again,
    // also when the job's progress window ended first; a later job's window then shows as usual.
    void ukrytyDialogNieWstrzymuje_data()
    {
        QTest::addColumn<bool>("postepKonczySiePierwszy");
        QTest::addColumn<int>("koniec"); // 0 hidden, 1 closed, 2 destroyed
        QTest::newRow("ukryty, postęp trwa") << false << 0;
        QTest::newRow("ukryty po końcu postępu") << true << 0;
        QTest::newRow("zamknięty po końcu postępu") << true << 1;
        QTest::newRow("usunięty, postęp trwa") << false << 2;
    }
    void ukrytyDialogNieWstrzymuje()
    {
        QFETCH(bool, postepKonczySiePierwszy);
        QFETCH(int, koniec);
        QWidget glowne;
        glowne.show();
        QApplication::setActiveWindow(&glowne);
        QVERIFY(QTest::qWaitForWindowActive(&glowne));
        auto dialog = std::make_unique<QDialog>(&glowne); // kept for later, as a window's member dialog is
        dialog->setWindowModality(Qt::WindowModal);
        auto postep = std::make_unique<OknoPostepuPracy>(QStringLiteral("Księgowanie operacji..."),
                                                         QStringLiteral(" INFORMACJA"), 0, &glowne);
        postep->UstawPostep(1, 10);
        QTRY_VERIFY(postep->isVisible());
        dialog->show();
        QTRY_VERIFY(!postep->isVisible());
        QVERIFY(OknaPostepuWstrzymane());
        if (postepKonczySiePierwszy)
            postep.reset();
        if (koniec == 0)
            dialog->hide();
        else if (koniec == 1)
            dialog->close();
        else
            dialog.reset();
        if (postep)
            QVERIFY(postep->isVisible());
        QVERIFY(!OknaPostepuWstrzymane());
        OknoPostepuPracy nastepny(QStringLiteral("Import..."), QStringLiteral("Import"), 0, &glowne);
        nastepny.UstawPostep(1, 10);
        QTRY_VERIFY(nastepny.isVisible());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // A progress window still waiting for its moment does not show itself over an open box:
    // it shows only after the box is closed.
    void czekajacyNiePrzykrywa()
    {
        QWidget glowne;
        glowne.show();
        QApplication::setActiveWindow(&glowne);
        QVERIFY(QTest::qWaitForWindowActive(&glowne));
        OknoPostepuPracy postep(QStringLiteral("Import dokumentów z pliku JPK FA..."), QStringLiteral("Import"), 200,
                                &glowne);
        postep.UstawPostep(0, 0);
        QVERIFY(!postep.isVisible());
        Stan s;
        Obserwuj(s, {&postep}, 800); // far past the window's moment
        QCOMPARE(KomunikatPytanie(QStringLiteral("Czy dodać kontrahenta ?")), KomunikatIdTak);
        QVERIFY(s.naWierzchu);
        QVERIFY(!s.postepWidoczny);
        QTRY_VERIFY(postep.isVisible());
    }

    // The wait window of a PDF and a dialog the job opens (a chooser): the same; the hourglass
    // gives way to the arrow while the question is open.
    void czekanieIWybor()
    {
        QWidget glowne;
        glowne.show();
        QApplication::setActiveWindow(&glowne);
        QVERIFY(QTest::qWaitForWindowActive(&glowne));
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        {
            OknoCzekania czekaj(true);
            QVERIFY(czekaj.okno()->isVisible());
            Stan s;
            Obserwuj(s, {czekaj.okno()}, 200);
            QDialog wybor(&glowne);
            wybor.setWindowTitle(QStringLiteral("Wybór"));
            auto *ok = new QPushButton(QStringLiteral("Wybierz"), &wybor);
            ok->setDefault(true);
            connect(ok, &QPushButton::clicked, &wybor, &QDialog::accept);
            QCOMPARE(wybor.exec(), int(QDialog::Accepted));
            QVERIFY(s.naWierzchu);
            QVERIFY(!s.postepWidoczny);
            QCOMPARE(s.kursor, Qt::ArrowCursor);
            QVERIFY(czekaj.okno()->isVisible());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

            Stan s2;
            Obserwuj(s2, {czekaj.okno()}, 200);
            KomunikatInformacja(QStringLiteral("Plik PDF został utworzony"));
            QVERIFY(s2.naWierzchu);
            QVERIFY(!s2.postepWidoczny);
            QVERIFY(czekaj.okno()->isVisible());
        }
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!OknaPostepuWstrzymane());
    }
};

QTEST_MAIN(TestOknaPostepu)
#include "tst_oknapostepu.moc"
