#include "Dialogi/WspolneDialogi.h"

#include <QApplication>
#include <QMainWindow>
#include <QPalette>
#include <QWidget>

QWidget *OknoWlasciciela()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    if (QWidget *w = QApplication::activeWindow())
        return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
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
