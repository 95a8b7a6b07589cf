#pragma once
// The database schema and its upgrade. Every start brings any database, old or new, to the
// current schema: each object (column, table, index, foreign key, generator, trigger, reserved
// row) is created only when it is not there yet, so an upgrade cut short is completed by the
// next start. No schema version number is kept: the presence of an object is the version.
#include "Baza/Baza.h"

#include <QString>

#include <functional>
#include <memory>

// Reserved rows.
inline constexpr int KontrahentNieokreslony = 1;     // KONTRAHENT 1, serves every company
// REJESTR 1 and 2: the prepayments not yet assigned, indexed by the register (STATUS 0 sales,
// 1 purchases).
inline constexpr int DokumentyZaliczek[2] = {1, 2};
inline constexpr int DokumentZaliczekSprzedaz = DokumentyZaliczek[0];
inline constexpr int DokumentZaliczekZakup = DokumentyZaliczek[1];
inline constexpr int WalutaDokumentowZaliczek = 698582;

// Presence of objects, asked of the system tables with the names bound as parameters.
// Names are compared trimmed and upper-cased (user tables only for JestTabela; a table that
// does not exist has no columns).
bool JestPole(Baza &baza, const QString &tabela, const QString &pole);
bool JestTabela(Baza &baza, const QString &tabela);
bool JestGenerator(Baza &baza, const QString &generator);
bool JestTrigger(Baza &baza, const QString &trigger);
bool JestIndeks(Baza &baza, const QString &indeks);
// A foreign key of tabela(pole) referring to tabelaDocelowa, whatever the constraint's name.
bool JestKluczObcy(Baza &baza, const QString &tabela, const QString &pole, const QString &tabelaDocelowa);
// A constraint (key, foreign key, check) of that name.
bool JestOgraniczenie(Baza &baza, const QString &ograniczenie);

// The FIFO key of an account operation, the expression of the indexes RACHUNEK_FIFO_WPLATY
// (wplaty) and RACHUNEK_FIFO_WYPLATY: for a posted deposit with a free part (DEBET > 0 and
// DEBET > DEBETROZLICZ), or a posted withdrawal with an uncovered part (CREDIT > 0, CREDIT >
// CREDITROZLICZ and CREDITROZLICZ <> -1), a text that sorts as (IDRACHUNKIWAL, DATA,
// IDRACHUNEK), each as a fixed number of digits; NULL for every other row. A walk that asks for
// the keys STARTING WITH the account's prefix, ORDER BY the key, reads the free layers of that
// account in their order through the index and may stop at any of them: it never reads the
// account's consumed layers nor sorts the free ones. The text is the index's expression exactly
// (the engine uses an expression index only for the same expression).
QString KluczFIFO(bool wplaty);
// The SQL of the key's prefix for the account given by the parameter :<parametr>.
QString PrefiksKluczaFIFO(const QString &parametr);

// The upgrade run at every start, right after the connection: the steps in their order, each
// statement in its own committed transaction, followed by its service-mode message
// (KomunikatSerwisowy); the wait cursor is shown while a statement runs (only when a
// QGuiApplication exists). Throws BladBazy when a statement fails; the statements committed
// before it stay and the next start continues with what is still missing.
// Every object the upgrade adds has a name of its own (the keys too: PK_<table>,
// FK_<table>_<referenced table>), so no step can add a second one. Workstations starting
// together upgrade one after another (the later one waits up to a minute, then goes on: an
// object made meanwhile by the other counts as made), and the reserved rows are written by
// statements that write only what is missing. Foreign keys that an earlier version added twice
// (two starts at once) are dropped but one, the data untouched.
// A start pays for no pass over a large table: the defaults of the columns added to REJESTR,
// ROZLICZENIE and RACHUNEK are filled into the rows that read NULL once per database, in parts
// with their progress shown, and the database records that it ran (ZnacznikDomyslnych); the
// marking of the documents settled before DATYROZLICZ likewise (ZnacznikDatRozliczen).
void AktualizujBaze(Baza &baza);

// What a long step of the upgrade shows while it runs (the one-time fill of a large table): the
// program's windows set how (UstawPostepAktualizacji); without it nothing is shown.
class PostepAktualizacji
{
public:
    virtual ~PostepAktualizacji() = default;
    // The units done and the units in all.
    virtual void Postep(qint64 zrobione, qint64 wszystkie) = 0;
};
// Creates the progress of a step with its text; called when the step starts, the object lives
// until the step ends.
using TworzeniePostepu = std::function<std::unique_ptr<PostepAktualizacji>(const QString &tekst)>;
void UstawPostepAktualizacji(TworzeniePostepu tworzenie);

// The generator whose presence records that the one-time fill of a table's defaults ran (see
// AktualizujBaze): "G$_DOMYSLNE_" + the table.
QString ZnacznikDomyslnych(const QString &tabela);
// The generator whose presence records that the documents settled before the column DATYROZLICZ
// existed are marked (or that there were none).
QString ZnacznikDatRozliczen();

// For tests: after `n` statements AktualizujBaze throws BladBazy instead of running the next
// one, as if the upgrade had been cut short (-1, the default: no limit). The count starts at
// every call of AktualizujBaze.
void UstawLimitInstrukcji(int n);
// Statements executed by the last AktualizujBaze.
int WykonaneInstrukcje();
