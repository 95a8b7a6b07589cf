#include "Slowniki/SzukaniePrzedrostka.h"

#include <QApplication>
#include <QKeyEvent>

bool SzukaniePrzedrostka::Trwa() const
{
    return m_czas.isValid() && m_czas.elapsed() <= QApplication::keyboardInputInterval();
}

QString SzukaniePrzedrostka::Tekst() const
{
    return Trwa() ? m_tekst : QString();
}

void SzukaniePrzedrostka::Wyczysc()
{
    m_tekst.clear();
    m_czas.invalidate();
}

bool SzukaniePrzedrostka::Klawisz(const QKeyEvent *klawisz, int biezacy, int wierszy, const TekstWiersza &tekst,
                                  int *wiersz)
{
    *wiersz = -1;
    if (klawisz->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (klawisz->key() == Qt::Key_Backspace) {
        if (Trwa() && !m_tekst.isEmpty()) {
            m_tekst.chop(1);
            m_czas.start();
        } else {
            Wyczysc();
        }
        return true;
    }
    const QString znak = klawisz->text();
    if (znak.isEmpty() || !znak.at(0).isPrint())
        return false;
    if (!Trwa())
        m_tekst.clear();
    m_czas.start();
    m_tekst += znak;
    if (wierszy <= 0)
        return true;

    // one letter typed again and again walks the rows that begin with it
    bool tenSam = m_tekst.size() > 1;
    for (const QChar z : std::as_const(m_tekst))
        tenSam = tenSam && z.toCaseFolded() == m_tekst.at(0).toCaseFolded();
    const QString szukany = tenSam ? m_tekst.left(1) : m_tekst;
    // a new run, or the next of one letter, starts below the current row; a growing text keeps
    // the current row while it still fits it (without a current row: from the top)
    const int od = biezacy < 0 ? 0 : qMin(biezacy, wierszy - 1) + ((m_tekst.size() == 1 || tenSam) ? 1 : 0);
    for (int pole = 0; pole < 2; ++pole) {
        for (int i = 0; i < wierszy; ++i) {
            const int r = (od + i) % wierszy;
            const QString t = tekst(r, pole);
            if (!t.isEmpty() && t.startsWith(szukany, Qt::CaseInsensitive)) {
                *wiersz = r;
                return true;
            }
        }
    }
    return true;
}
