#pragma once
// The import of a JPK_FA file (the standard audit file of sales invoices, XML, versions 2 to 4)
// into the sales register of the current company: every foreign-currency invoice becomes a
// document (or two: net and VAT), its rate derived from the VAT amounts or looked up in the
// program's rate tables, its buyer added as a contractor when the user agrees.
//
// The file is read on a thread of its own while its invoices are written (CzytnikJPKFA.h).
// The documents and contractors of the whole file are written in ONE transaction committed at
// the end, after the whole file has been read: a file that turns out not to be well-formed (or
// to nest deeper than a JPK_FA file can), or a database error, leaves nothing written. An
// invoice that cannot be read whole (a bad or missing date, a bad amount, an unknown currency,
// no buyer) is skipped with a message naming it (by its number, or by its place among the
// file's invoices when it has none), and the import goes on with the next one; so is an invoice
// whose sums do not fit an amount (nothing wraps). Invoices in PLN or without a currency code
// are not foreign-currency invoices: they are skipped without a message. The end message
// counts the invoices written and those skipped, whatever the reason. An invoice whose number
// (trimmed, exactly) is already a document that the register view lists (the company, the
// sales register, the view's period and group filter), read in the import's transaction and
// including the documents of this run that the view lists, asks before it is written again.
#include "Importy/CzytnikJPKFA.h"
#include "Importy/PostepImportu.h"
#include "Uslugi/Typy.h"
#include "Widoki/WidokiSQL.h"

#include <QDate>
#include <QString>

class Baza;

// What becomes the document's value.
enum TrybImportuJPKFA { ImportNetto = 0, ImportBrutto = 1, ImportOddzielnie = 2 };

struct WynikImportuJPKFA
{
    bool zapisano = false;     // the transaction was committed
    int faktury = 0;           // invoices written
    int pominiete = 0;         // invoices not written (of those the import looked at)
    int wZlotych = 0;          // of those: in PLN or without a currency code
    int dokumenty = 0;         // documents written
    int kontrahenci = 0;       // contractors added
    int ostatniDokument = 0;   // IDREJESTR of the last document written
};

// The refusal in the yearly view (with its message); true when the import may go on.
bool MoznaImportowacJPKFA(bool widokRoczny);

// Imports the file into the sales register of the view's company. `widok`: the register view
// open in the main window (its date's month number is compared with the file's period; the
// duplicate question covers what it lists). Ends with the message "Procedura zakończona." and
// how many invoices were written and how many skipped.
// `baza`: the connection (the data module's when nullptr).
WynikImportuJPKFA ImportujJPKFA(const QString &plik, int tryb, const ParametryRejestru &widok,
                                const PostepImportu &postep = {}, Baza *baza = nullptr);
// The same with the sales register view of the month of `dataWidoku`, every group, of company
// `idFirma`.
WynikImportuJPKFA ImportujJPKFA(const QString &plik, int tryb, const QDate &dataWidoku, int idFirma,
                                const PostepImportu &postep = {}, Baza *baza = nullptr);
