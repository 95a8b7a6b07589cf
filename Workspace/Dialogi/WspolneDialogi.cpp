/*
 * Shared helpers for the small dialogs: choosing the owner window, an F2 key filter that presses a
 * list button, and background and font setup.
 */
#include "Dialogi/WspolneDialogi.h"

#include "Uslugi/OknaPostepu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPalette>
#include <QWidget>

QWidget *OknoWlasciciela()
{
    QWidget *w = QApplication::activeModalWidget();
    // A progress window is never the owner. The active window is tried next, and if that is a
    // progress window too, OknoNadrzedneKomunikatu gives the owner.
    if (!w || JestOknemPostepu(w))
        w = QApplication::activeWindow();
    if (w && JestOknemPostepu(w))
        w = OknoNadrzedneKomunikatu();
    if (w)
        return w;
    for (QWidget *o : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(o) && o->isVisible())
            return o;
    return nullptr;
}

namespace {

class FiltrF2 : public QObject
{
public:
    // The filter is a child of the button, so it is deleted with the button.
    explicit FiltrF2(QAbstractButton *lista) : QObject(lista), m_lista(lista) {}

    bool eventFilter(QObject *, QEvent *zdarzenie) override
    {
        if (zdarzenie->type() != QEvent::KeyPress)
            return false;
        const auto *k = static_cast<QKeyEvent *>(zdarzenie);
        if (k->key() != Qt::Key_F2 || k->modifiers() != Qt::NoModifier)
            return false;
        if (!m_lista->isHidden() && m_lista->isEnabled())
            m_lista->click();
        // An unmodified F2 is swallowed even when the button is hidden or disabled, so neither
        // widget receives it.
        return true;
    }

private:
    QAbstractButton *m_lista;
};

} // namespace

void ListaPodKlawiszemF2(QWidget *pole, QAbstractButton *lista)
{
    auto *filtr = new FiltrF2(lista);
    pole->installEventFilter(filtr);
    lista->installEventFilter(filtr);
}

void UstawTlo(QWidget *w, const QColor &kolor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kolor);
    w->setPalette(p);
    // Without autofill the Window colour is not painted behind the widget.
    w->setAutoFillBackground(true);
}

QFont Czcionka(const QString &nazwa, int piksele, bool pogrubiona)
{
    QFont f(nazwa);
    f.setPixelSize(piksele);
    f.setBold(pogrubiona);
    return f;
}
