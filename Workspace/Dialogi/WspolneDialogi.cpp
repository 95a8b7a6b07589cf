#include "Dialogi/WspolneDialogi.h"

#include "Uslugi/OknaPostepu.h"

#include <QApplication>
#include <QMainWindow>
#include <QPalette>
#include <QWidget>

QWidget *OknoWlasciciela()
{
    QWidget *w = QApplication::activeModalWidget();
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

void UstawTlo(QWidget *w, const QColor &kolor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kolor);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QFont Czcionka(const QString &nazwa, int piksele, bool pogrubiona)
{
    QFont f(nazwa);
    f.setPixelSize(piksele);
    f.setBold(pogrubiona);
    return f;
}
