#pragma once
// Texts typed into a date field showing 20.11.2026 (with the field's default range) that no
// real date answers, each with what the field shows afterwards and the reason it gives: the
// same table for the field alone, the operation editor and a dialog.
#include <QDate>
#include <QList>
#include <QString>

struct OdrzuconaData
{
    const char *nazwa;
    QString klawisze; // typed key by key, then the field is left
    QString tekst;    // what the field shows (as typed)
    QString powod;    // its message
};

inline const QDate PoczatekPrzypadkowDat(2026, 11, 20);

inline QList<OdrzuconaData> OdrzuconeDaty()
{
    const QString poza = QStringLiteral(" jest spoza zakresu tego pola: od 14.09.1752 do 31.12.9999.");
    return {
        {"31 lutego", QStringLiteral("31.02.2026"), QStringLiteral("31.02.2026"), QStringLiteral("Nie ma dnia 31.02.2026.")},
        {"29 lutego roku zwykłego", QStringLiteral("29.02.2026"), QStringLiteral("29.02.2026"),
         QStringLiteral("Nie ma dnia 29.02.2026.")},
        {"miesiąc 13", QStringLiteral("15.13.2026"), QStringLiteral("15.13.2026"),
         QStringLiteral("Nie ma miesiąca 13: „15.13.2026” nie jest datą.")},
        {"dzień 32", QStringLiteral("32.01.2026"), QStringLiteral("32.01.2026"), QStringLiteral("Nie ma dnia 32.01.2026.")},
        {"rok z trzech cyfr", QStringLiteral("1.2.202"), QStringLiteral("1.2.202"),
         QStringLiteral("„1.2.202” nie jest pełną datą: rok wpisuje się czterema cyframi albo dwiema (26 to 2026).")},
        {"rok 0000", QStringLiteral("1.2.0000"), QStringLiteral("1.2.0000"),
         QStringLiteral("Nie ma roku 0: „1.2.0000” nie jest datą.")},
        {"rok 1500", QStringLiteral("15.12.1500"), QStringLiteral("15.12.1500"), QStringLiteral("Data 15.12.1500") + poza},
        {"dzień 98", QStringLiteral("98.12.2026"), QStringLiteral("98.12.2026"), QStringLiteral("Nie ma dnia 98.12.2026.")},
        {"dwie kropki", QStringLiteral("15..12.2026"), QStringLiteral("15..12.2026"),
         QStringLiteral("„15..12.2026” nie jest datą: datę wpisuje się jako dzień, miesiąc i rok, np. 15.12.2026.")},
        {"1 stycznia roku 1", QStringLiteral("01.01.0001"), QStringLiteral("01.01.0001"),
         QStringLiteral("Data 01.01.0001") + poza},
        {"sam dzień 31 w listopadzie", QStringLiteral("31"), QStringLiteral("31.11.2026"),
         QStringLiteral("Nie ma dnia 31.11.2026.")},
    };
}
