#pragma once
// The import of a JPK_FA file (the standard audit file of sales invoices, XML, versions 2 to 4)
// into the sales register of the current company: every foreign-currency invoice becomes a
// document (or two: net and VAT), its rate derived from the VAT amounts or looked up in the
// program's rate tables, its buyer added as a contractor when the user agrees.
//
// The whole file is read before anything is written (an XML error writes nothing). The
// documents and contractors of the whole file are written in ONE transaction committed at the
// end; a database error leaves nothing written. An invoice that cannot be read whole (a bad
// or missing date, a bad amount, an unknown currency, no buyer) is skipped with a message
// naming it, and the import goes on with the next one. An invoice whose number (trimmed,
// exactly) is already a sales document of the company dated within the file's invoice dates,
// or was written earlier in the same run, asks before it is written again.
#include "Importy/PostepImportu.h"
#include "Uslugi/Typy.h"

#include <QDate>
#include <QList>
#include <QString>

class Baza;

// One child of the file's root element: its local name and the texts of its own children by
// their local names (the first of a name; an element without text is absent).
struct ElementJPK
{
    QString nazwa;
    QList<std::pair<QString, QString>> pola;
    bool Jest(QStringView pole) const;
    QString Pole(QStringView pole) const; // empty when absent
};

// Reads the root's children of the file; false with `blad` set when the file is not readable
// XML.
bool CzytajJPKFA(const QString &plik, QList<ElementJPK> &elementy, QString &blad);

// What becomes the document's value.
enum TrybImportuJPKFA { ImportNetto = 0, ImportBrutto = 1, ImportOddzielnie = 2 };

struct WynikImportuJPKFA
{
    bool zapisano = false;     // the transaction was committed
    int faktury = 0;           // invoices written
    int dokumenty = 0;         // documents written
    int kontrahenci = 0;       // contractors added
    int ostatniDokument = 0;   // IDREJESTR of the last document written
};

// The refusal in the yearly view (with its message); true when the import may go on.
bool MoznaImportowacJPKFA(bool widokRoczny);

// Imports the file into the sales register of company `idFirma`. `dataWidoku`: the main
// window's date (its month number is compared with the file's period). Ends with the message
// "Procedura zakończona.". `baza`: the connection (the data module's when nullptr).
WynikImportuJPKFA ImportujJPKFA(const QString &plik, int tryb, const QDate &dataWidoku, int idFirma,
                                const PostepImportu &postep = {}, Baza *baza = nullptr);
