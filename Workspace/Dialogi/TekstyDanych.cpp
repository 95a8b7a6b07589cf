/*
 * Escapes user data for widgets. Every "&" is doubled against shortcut marks, "[*]" is doubled
 * against the unsaved-changes mark, and labels are forced to plain text.
 */
#include "Dialogi/TekstyDanych.h"

#include <QLabel>

QString TekstBezSkrotu(const QString &tekst)
{
    QString t = tekst;
    return t.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString TekstTytulu(const QString &tekst)
{
    QString t = tekst;
    return t.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

void EtykietaDanych(QLabel *etykieta)
{
    etykieta->setTextFormat(Qt::PlainText);
}
