#include "Uslugi/Oczekiwanie.h"

#include "Uslugi/Narzedzia.h"
#include "Uslugi/OknaPostepu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <thread>

namespace {

QList<QPointer<OknoOczekiwania>> &Okna()
{
    static QList<QPointer<OknoOczekiwania>> okna;
    return okna;
}

// The thread of the application object, while it is not being destroyed: only there an event
// loop may run.
bool WatekPetli()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && !QCoreApplication::closingDown();
}

bool ProgramOkienkowy()
{
    return WatekPetli() && qobject_cast<QApplication *>(QCoreApplication::instance());
}

// Set once a wait found that the event loop cannot run: QCoreApplication::exit was called (the
// session ended, a TERM came, the main window closed), and until the main event loop has
// returned every QEventLoop::exec of the GUI thread returns -1 at once without running. A wait
// that went on turning it would take a whole processor until its job ended by itself. Cleared
// when the main loop has returned (aboutToQuit).
std::atomic_bool g_koniecProgramu{false};

// A wait's event loop returned at once without running: the program is ending. Every wait
// then ends as "Przerwij" ends it.
void ZauwazKoniecProgramu()
{
    if (g_koniecProgramu.exchange(true))
        return;
    static bool polaczone = false;
    if (!polaczone) {
        polaczone = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { g_koniecProgramu = false; });
    }
}

QDeadlineTimer Termin(int limitMs)
{
    return limitMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(limitMs);
}

// The wait itself; `budzik` (optional) ends each turn of the loop the moment it emits
// `sygnal`.
WynikOczekiwania CzekajNa(const std::function<bool()> &gotowe, int limitMs, int coIleMs, QObject *budzik,
                          const char *sygnal)
{
    if (gotowe())
        return WynikOczekiwania::Gotowe;
    const QDeadlineTimer termin = Termin(limitMs);
    coIleMs = qMax(1, coIleMs);
    if (!WatekPetli()) {
        // no loop to run here (another thread, the program ending): the thread sleeps
        while (!gotowe()) {
            if (termin.hasExpired())
                return WynikOczekiwania::PrzekroczonyCzas;
            QThread::msleep(ulong(coIleMs));
        }
        return WynikOczekiwania::Gotowe;
    }

    QEventLoop petla;
    QTimer zegar;
    zegar.setInterval(coIleMs);
    QObject::connect(&zegar, &QTimer::timeout, &petla, &QEventLoop::quit);
    zegar.start();
    if (budzik && sygnal)
        QObject::connect(budzik, sygnal, &petla, SLOT(quit()));

    QPointer<OknoOczekiwania> okno = BiezaceOknoOczekiwania();
    std::unique_ptr<OknoOczekiwania> wlasne;
    auto sluchaj = [&petla](OknoOczekiwania *o) {
        QObject::connect(o, &OknoOczekiwania::przerwano, &petla, &QEventLoop::quit);
    };
    if (okno)
        sluchaj(okno);
    const bool okienkowy = ProgramOkienkowy();
    // "busy, but the windows answer"
    const KursorOczekiwania kursor(Qt::BusyCursor);
    QElapsedTimer czas;
    czas.start();
    for (;;) {
        if (gotowe())
            return WynikOczekiwania::Gotowe;
        if (okno && okno->Przerwane())
            return WynikOczekiwania::Przerwane;
        if (termin.hasExpired())
            return WynikOczekiwania::PrzekroczonyCzas;
        if (!okno && okienkowy && czas.elapsed() >= ZwlokaOknaOczekiwaniaMs) {
            wlasne = std::make_unique<OknoOczekiwania>(QStringLiteral("Proszę czekać"));
            okno = wlasne.get();
            sluchaj(okno);
            wlasne->Pokaz();
            continue;
        }
        // the user's input only while the modal wait window stands (it takes it all); before
        // it shows, a click waits for the end of the job
        if (petla.exec(okno && okno->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents) < 0) {
            // the program is ending: no loop runs any more, so the job ends now, as by "Przerwij"
            ZauwazKoniecProgramu();
            if (okno)
                okno->Przerwij();
            return WynikOczekiwania::Przerwane;
        }
    }
}

} // namespace

// ---- the wait window ----------------------------------------------------------------------

OknoOczekiwania::OknoOczekiwania(const QString &tekst, QWidget *rodzic) : QWidget(rodzic)
{
    setObjectName(QStringLiteral("frmProszeCzekac"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    auto *ramka = new QFrame(this);
    ramka->setFrameShape(QFrame::Box);
    ramka->setLineWidth(2);
    auto *zewn = new QVBoxLayout(this);
    zewn->setContentsMargins(0, 0, 0, 0);
    zewn->addWidget(ramka);
    auto *uklad = new QVBoxLayout(ramka);
    uklad->setContentsMargins(24, 18, 24, 14);
    Label1 = new QLabel(ramka);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont f = Label1->font();
    f.setPointSize(14);
    f.setBold(true);
    Label1->setFont(f);
    uklad->addWidget(Label1);
    btnPrzerwij = new QPushButton(QStringLiteral("Przerwij"), ramka);
    btnPrzerwij->setObjectName(QStringLiteral("btnPrzerwij"));
    btnPrzerwij->setAutoDefault(false);
    uklad->addSpacing(8);
    uklad->addWidget(btnPrzerwij, 0, Qt::AlignHCenter);
    connect(btnPrzerwij, &QPushButton::clicked, this, &OknoOczekiwania::Przerwij);
    UstawTekst(tekst);
    resize(320, 140);
    Okna().append(this);
}

OknoOczekiwania::~OknoOczekiwania()
{
    WyrejestrujOknoPostepu(this);
    Okna().removeAll(QPointer<OknoOczekiwania>(this));
    Okna().removeAll(QPointer<OknoOczekiwania>());
}

void OknoOczekiwania::UstawTekst(const QString &tekst)
{
    Label1->setText(QString(tekst).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void OknoOczekiwania::Pokaz()
{
    adjustSize();
    if (QScreen *ekran = QGuiApplication::primaryScreen()) {
        const QRect r = ekran->availableGeometry();
        move(r.center() - rect().center());
    }
    // a question asked while it waits comes over it (Uslugi/OknaPostepu.h)
    ZarejestrujOknoPostepu(this);
    if (!OknaPostepuWstrzymane()) {
        show();
        activateWindow();
    }
    btnPrzerwij->setFocus();
    if (WatekPetli())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void OknoOczekiwania::Przerwij()
{
    if (m_przerwane)
        return;
    m_przerwane = true;
    btnPrzerwij->setEnabled(false);
    btnPrzerwij->setText(QStringLiteral("Przerywanie..."));
    emit przerwano();
}

void OknoOczekiwania::keyPressEvent(QKeyEvent *zdarzenie)
{
    if (zdarzenie->key() == Qt::Key_Escape) {
        zdarzenie->accept();
        Przerwij();
        return;
    }
    QWidget::keyPressEvent(zdarzenie);
}

// The window goes with its job: a close from the desktop (Alt+F4) asks to end the job instead.
void OknoOczekiwania::closeEvent(QCloseEvent *zdarzenie)
{
    zdarzenie->ignore();
    if (zdarzenie->spontaneous())
        Przerwij();
}

CzekanieZOknem::CzekanieZOknem(const QString &tekst)
    : CzekanieZOknem([&tekst] { return new OknoOczekiwania(tekst); })
{
}

CzekanieZOknem::CzekanieZOknem(const std::function<OknoOczekiwania *()> &noweOkno)
{
    if (!ProgramOkienkowy())
        return;
    m_okno = noweOkno();
    m_okno->Pokaz();
}

CzekanieZOknem::~CzekanieZOknem() { delete m_okno; }

OknoOczekiwania *BiezaceOknoOczekiwania()
{
    QList<QPointer<OknoOczekiwania>> &okna = Okna();
    for (qsizetype i = okna.size() - 1; i >= 0; --i)
        if (okna[i])
            return okna[i];
    return nullptr;
}

// ---- waits ----------------------------------------------------------------------------------

WynikOczekiwania Czekaj(const std::function<bool()> &gotowe, int limitMs, int coIleMs)
{
    return CzekajNa(gotowe, limitMs, coIleMs, nullptr, nullptr);
}

WynikOczekiwania CzekajNaProces(QProcess &proces, int limitMs)
{
    if (!WatekPetli()) {
        if (proces.state() == QProcess::NotRunning)
            return WynikOczekiwania::Gotowe;
        return proces.waitForFinished(limitMs < 0 ? -1 : qMax(1, limitMs)) || proces.state() == QProcess::NotRunning
                   ? WynikOczekiwania::Gotowe
                   : WynikOczekiwania::PrzekroczonyCzas;
    }
    return CzekajNa([&proces] { return proces.state() == QProcess::NotRunning; }, limitMs, 50, &proces,
                    SIGNAL(finished(int, QProcess::ExitStatus)));
}

WynikOczekiwania WykonajWTle(const std::function<void(const std::atomic_bool &przerwij)> &praca)
{
    std::atomic_bool przerwij{false};
    std::atomic_bool koniec{false};
    std::exception_ptr blad;
    std::thread watek([&] {
        try {
            praca(przerwij);
        } catch (...) {
            blad = std::current_exception();
        }
        koniec = true;
    });
    const auto skonczone = [&koniec] { return koniec.load(); };
    const WynikOczekiwania w = Czekaj(skonczone, -1, 20);
    if (w != WynikOczekiwania::Gotowe) {
        przerwij = true;
        // the work ends on its own soon: the windows paint meanwhile
        CzekajKrotko(skonczone, -1);
    }
    watek.join();
    if (blad)
        std::rethrow_exception(blad);
    return w == WynikOczekiwania::Gotowe ? WynikOczekiwania::Gotowe : WynikOczekiwania::Przerwane;
}

bool KoniecProgramu()
{
    return g_koniecProgramu.load();
}

bool CzekajKrotko(const std::function<bool()> &gotowe, int limitMs, int coIleMs)
{
    const QDeadlineTimer termin = Termin(limitMs);
    coIleMs = qMax(1, coIleMs);
    while (!gotowe()) {
        if (termin.hasExpired())
            return false;
        if (WatekPetli()) {
            QEventLoop petla;
            QTimer::singleShot(coIleMs, &petla, &QEventLoop::quit);
            if (petla.exec(QEventLoop::ExcludeUserInputEvents) < 0) {
                // the program is ending and no loop runs: the thread sleeps its turn instead
                ZauwazKoniecProgramu();
                QThread::msleep(ulong(coIleMs));
            }
        } else {
            QThread::msleep(ulong(coIleMs));
        }
    }
    return true;
}
