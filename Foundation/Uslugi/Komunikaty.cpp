#include "Uslugi/Komunikaty.h"

#include "Uslugi/OknaPostepu.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>

#include <cstdio>

namespace {

ObslugaKomunikatow &Obsluga()
{
    static ObslugaKomunikatow obsluga;
    return obsluga;
}

bool TakNie(int flagi) { return (flagi & 0x0F) == 4; }

QMessageBox::Icon Ikona(int flagi)
{
    switch (flagi & 0xF0) {
    case 16:
        return QMessageBox::Critical;
    case 32:
        return QMessageBox::Question;
    case 48:
        return QMessageBox::Warning;
    case 64:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A closing "?" or "!" written after a space stays on the line of its word when the box wraps
// the text (a line break is allowed after any space).
QString TekstOkna(QString tekst)
{
    static const QRegularExpression odstep(QStringLiteral(" ([?!]+)(?=\\s|$)"));
    return tekst.replace(odstep, QStringLiteral("\u00A0\\1"));
}

// The real modal box; without a QApplication (a console tool), or when an unattended run asks
// for it with QX_KOMUNIKATY_NA_STDERR, the text goes to stderr and the default button answers.
int PokazPrawdziwyKomunikat(const QString &tekst, const QString &tytul, int flagi)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())
        || qEnvironmentVariableIsSet("QX_KOMUNIKATY_NA_STDERR")) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(tytul.trimmed()), qUtf8Printable(tekst));
        return DomyslnaOdpowiedz(flagi);
    }

    PrzerwaOkienPostepu przerwa; // no progress window covers the box while it is open
    QMessageBox okno(Ikona(flagi), tytul, TekstOkna(tekst), QMessageBox::NoButton, OknoNadrzedneKomunikatu());
    okno.setTextFormat(Qt::PlainText);
    // a short text would leave the box too narrow for its caption: the row of its buttons
    // spans the box, and takes the width the caption needs (never more than the screen has)
    if (auto *przyciski = okno.findChild<QDialogButtonBox *>()) {
        const QMargins m = okno.layout() ? okno.layout()->contentsMargins() : QMargins();
        int szerokosc = SzerokoscOknaKomunikatu(tytul, &okno);
        if (const QScreen *ekran = okno.screen())
            szerokosc = qMin(szerokosc, ekran->availableGeometry().width() * 4 / 5);
        przyciski->setMinimumWidth(szerokosc - m.left() - m.right());
    }
    if (TakNie(flagi)) {
        QPushButton *tak = okno.addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
        QPushButton *nie = okno.addButton(QStringLiteral("Nie"), QMessageBox::NoRole);
        okno.setDefaultButton((flagi & 0x300) == 256 ? nie : tak);
        okno.setEscapeButton(nie);
        okno.exec();
        return okno.clickedButton() == tak ? KomunikatIdTak : KomunikatIdNie;
    }
    QPushButton *ok = okno.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    okno.setDefaultButton(ok);
    okno.setEscapeButton(ok);
    okno.exec();
    return KomunikatIdOK;
}

} // namespace

int SzerokoscOknaKomunikatu(const QString &tytul, const QWidget *okno)
{
    // window managers draw the caption bold, in a font no smaller than the program's
    QFont czcionka = QApplication::font("QMdiSubWindowTitleBar");
    if (czcionka.pointSizeF() < QApplication::font().pointSizeF())
        czcionka.setPointSizeF(QApplication::font().pointSizeF());
    czcionka.setBold(true);
    const QStyle *styl = okno ? okno->style() : QApplication::style();
    const int pasek = styl->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, okno);
    // the window's icon and up to three buttons of the title bar, each about a bar's height
    // square, and a gap either side of the text
    return QFontMetrics(czcionka).horizontalAdvance(tytul) + 5 * pasek;
}

int DomyslnaOdpowiedz(int flagi)
{
    if (TakNie(flagi))
        return (flagi & 0x300) == 256 ? KomunikatIdNie : KomunikatIdTak;
    return KomunikatIdOK;
}

ObslugaKomunikatow UstawObslugeKomunikatow(ObslugaKomunikatow obsluga)
{
    ObslugaKomunikatow poprzednia = std::move(Obsluga());
    Obsluga() = std::move(obsluga);
    return poprzednia;
}

int PokazKomunikat(const QString &tekst, const QString &tytul, int flagi)
{
    const QString krotki = TekstDoKomunikatu(tekst);
    if (const ObslugaKomunikatow &obsluga = Obsluga())
        return obsluga(krotki, tytul, flagi);
    return PokazPrawdziwyKomunikat(krotki, tytul, flagi);
}

namespace {

const QChar Wielokropek(0x2026);

// The first `n` characters, not splitting a surrogate pair.
QStringView Poczatek(QStringView t, qsizetype n)
{
    if (n < t.size() && n > 0 && t.at(n - 1).isHighSurrogate())
        --n;
    return t.left(n);
}

} // namespace

QString SkrocTekst(const QString &tekst, int najwiecej)
{
    if (tekst.size() <= najwiecej)
        return tekst;
    return Poczatek(tekst, qMax(najwiecej - 1, 0)).toString() + Wielokropek;
}

QString TekstDoKomunikatu(const QString &tekst)
{
    const QStringView t(tekst);
    QString wynik;
    qsizetype i = 0;
    int wierszy = 0;
    // Lines are taken whole while they fit; only as far as a kept line can reach is searched
    // for its end, so a text of megabytes costs no more than a short one.
    while (i < t.size() && wierszy < NajwiecejWierszyKomunikatu && wynik.size() <= DlugoscKomunikatu) {
        const QStringView okno = t.mid(i, DlugoscWierszaKomunikatu + 2);
        const qsizetype koniec = okno.indexOf(QLatin1Char('\n'));
        const QStringView wiersz = koniec >= 0 ? okno.left(koniec + 1) : okno;
        const qsizetype tresc = wiersz.size() - (wiersz.endsWith(QLatin1Char('\n')) ? 1 : 0)
                                - (wiersz.endsWith(QLatin1String("\r\n")) ? 1 : 0);
        ++wierszy;
        if (tresc <= DlugoscWierszaKomunikatu) {
            wynik += wiersz;
            i += wiersz.size();
            continue;
        }
        // a line above the limit is cut and ends with "…"; the rest of it is skipped, and a
        // line that runs on past any sensible length ends the text here
        wynik += Poczatek(wiersz, DlugoscWierszaKomunikatu - 1);
        wynik += Wielokropek;
        const qsizetype nastepny = t.mid(i, 64 * 1024).indexOf(QLatin1Char('\n'));
        if (nastepny < 0) {
            i = t.size();
            break;
        }
        wynik += nastepny > 0 && t.at(i + nastepny - 1) == QLatin1Char('\r') ? QStringLiteral("\r\n")
                                                                              : QStringLiteral("\n");
        i += nastepny + 1;
    }
    if (i >= t.size() && wynik.size() <= DlugoscKomunikatu)
        return wynik;
    // Something is left out: the last kept line ends with "…", within both limits (no line of
    // its own for it, no line break kept before it).
    auto bezKoncaWiersza = [&wynik] {
        while (wynik.endsWith(QLatin1Char('\n')) || wynik.endsWith(QLatin1Char('\r')))
            wynik.chop(1);
    };
    bezKoncaWiersza();
    if (wynik.size() > DlugoscKomunikatu - 1) {
        wynik = Poczatek(wynik, DlugoscKomunikatu - 1).toString();
        bezKoncaWiersza();
    }
    if (wynik.endsWith(Wielokropek))
        return wynik;
    // a last line already as long as a line may be gives its last character to the "…"
    const qsizetype poczatekWiersza = wynik.lastIndexOf(QLatin1Char('\n')) + 1;
    if (wynik.size() - poczatekWiersza > DlugoscWierszaKomunikatu - 1)
        wynik = Poczatek(wynik, poczatekWiersza + DlugoscWierszaKomunikatu - 1).toString();
    wynik += Wielokropek;
    return wynik;
}

bool TrybSerwisowy = false;

int KomunikatBlad(const QString &tekst, const QString &tytul, int flagi)
{
    return PokazKomunikat(tekst, tytul, flagi);
}

int KomunikatInformacja(const QString &tekst, const QString &tytul, int flagi)
{
    return PokazKomunikat(tekst, tytul, flagi);
}

int KomunikatOstrzezenie(const QString &tekst, const QString &tytul, int flagi)
{
    return PokazKomunikat(tekst, tytul, flagi);
}

int KomunikatPytanie(const QString &tekst, const QString &tytul, int flagi)
{
    return PokazKomunikat(tekst, tytul, flagi);
}

int KomunikatPytanieNie(const QString &tekst, const QString &tytul, int flagi)
{
    return PokazKomunikat(tekst, tytul, flagi);
}

void KomunikatSerwisowy(const QString &tekst)
{
    if (TrybSerwisowy)
        KomunikatInformacja(tekst, QStringLiteral(" INFORMACJA"), 64);
}
