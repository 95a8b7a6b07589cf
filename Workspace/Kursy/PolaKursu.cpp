#include "Kursy/PolaKursu.h"

#include "Dialogi/WpisLiczby.h"

#include "Ustawienia/Ustawienia.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Pieniadze.h"

#include <QComboBox>
#include <QKeyEvent>

namespace {
// The largest value the field holds: the amounts' domain limit is far above anything typed.
constexpr Money NajwiekszaKwota = Money(999999999999) * 10000;
} // namespace

EdycjaKwoty::EdycjaKwoty(int miejsc, QWidget *rodzic)
    : QLineEdit(rodzic), PoleSprawdzane(this), m_miejsc(qBound(0, miejsc, 4))
{
    UsunZakres(false);
    setMaxLength(DlugoscWpisuLiczby);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this] {
        TekstZmieniony();
        emit zmiana();
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // a value given and not typed over stays as given; one typed is shown with its decimals
        if (Ustawiona() || !Odmowa().isEmpty())
            return;
        UstawWartosc(Wartosc());
    });
}

void EdycjaKwoty::UsunZakres(bool ujemneDozwolone)
{
    m_zakres = false;
    m_min = ujemneDozwolone ? -NajwiekszaKwota : 0;
    m_max = NajwiekszaKwota;
}

void EdycjaKwoty::UstawZakres(Money min, Money max)
{
    m_zakres = true;
    m_min = qMin(min, max);
    m_max = qMax(min, max);
}

bool EdycjaKwoty::Ustawiona() const
{
    return m_ustawiona && text() == m_tekstUstawiony;
}

Money EdycjaKwoty::OdczytTekstu() const
{
    Money x = 0;
    if (!CzytajWpisanaLiczbe(text(), m_miejsc, &x).isEmpty())
        return 0;
    return x;
}

QString EdycjaKwoty::Odmowa() const
{
    if (Ustawiona()) {
        // a value given beyond the bounds is not taken either: the user sees it and types another
        if (m_wartoscUstawiona >= m_min && m_wartoscUstawiona <= m_max)
            return QString();
        return QStringLiteral("\u201E") + text() + QStringLiteral("\u201D jest spoza zakresu tego pola: od ")
               + KwotaNaTekst(m_min, m_miejsc) + QStringLiteral(" do ") + KwotaNaTekst(m_max, m_miejsc)
               + QLatin1Char('.');
    }
    // a field with no bounds of its own still names them: what it can hold
    return OdmowaLiczby(text(), m_miejsc, m_min, m_max, m_miejsc, true);
}

Money EdycjaKwoty::Wartosc() const
{
    // a value given to the field and not typed over is kept exactly, also past the decimals shown
    if (Ustawiona())
        return m_wartoscUstawiona;
    return OdczytTekstu();
}

void EdycjaKwoty::UstawWartosc(Money x)
{
    m_tekstUstawiony = KwotaNaTekstStaly(Zaokraglij(m_miejsc, x), m_miejsc, SeparatorDziesietny());
    m_wartoscUstawiona = x;
    m_ustawiona = true;
    setText(m_tekstUstawiony);
    Odznacz();
}

void EdycjaKwoty::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    Opuszczone(e->reason());
}

void EdycjaKwoty::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && EnterOdrzucony()) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void UstawJednostke(QComboBox *pole, int jednostka)
{
    pole->clear();
    pole->addItems({QStringLiteral("1"), QStringLiteral("100")});
    if (jednostka > 0 && jednostka != 1 && jednostka != 100)
        pole->addItem(QString::number(jednostka));
    pole->setCurrentIndex(jednostka > 0 ? pole->findText(QString::number(jednostka)) : -1);
}

int JednostkaZPola(const QComboBox *pole)
{
    bool ok = false;
    const int j = pole->currentText().trimmed().toInt(&ok);
    return ok && j > 0 ? j : 1;
}

bool JednostkaPolaDozwolona(const QComboBox *pole)
{
    // the text itself: an empty list (a stored unit of 0 or less) is no unit of 1
    bool ok = false;
    int j = pole->currentText().trimmed().toInt(&ok);
    if (!ok)
        j = 0;
    if (JednostkaWZakresie(j))
        return true;
    KomunikatBlad(TekstJednostkiPozaZakresem(j));
    return false;
}
