#pragma once
// Thin wrapper of the Firebird 3 OO API: one attachment (Baza), transactions that roll back
// unless committed (Transakcja), prepared statements with :NAME parameters (Zapytanie),
// database events delivered on the Qt main thread (ZdarzeniaBazy), backup and restore.
//
// Locations: a plain file path opens the embedded engine (no server, user SYSDBA, no password);
// "host:path" or "host/port:path" goes through a Firebird server with the caller's user and
// password (empty: ISC_USER / ISC_PASSWORD of the environment).
// The connection character set is UTF8; the database's default character set is WIN1250.
// Money and rates are Money (amount x 10000), never double.
//
// The embedded engine runs in SuperClassic mode, so several processes of the program open one
// local file together: before the first call the wrapper points FIREBIRD to a root of its own
// (firebird.conf with ServerMode = SuperClassic, the system's plugins and messages linked, the
// character-set module copied) and, when /tmp/firebird is not writable, FIREBIRD_LOCK to a lock
// folder of its own. Both lie in the user's own folder (FolderSilnika) and are used only when
// they belong to the user and nobody else may enter them (mode 0700). Values the user already
// set are kept.
// Calls are made from one thread (the main thread); events arrive on it too. Only the open of
// OtwieranieBazy runs on a thread of its own.
#include "Uslugi/Bledy.h" // BladBazy: every error the wrapper raises
#include "Uslugi/Typy.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
class IEvents;
} // namespace Firebird

class Transakcja;
class Zapytanie;
class ZdarzeniaBazy;
class PamiecInstrukcji;

// True for Firebird's lock and update conflicts (deadlock, update conflict, lock conflict, lock
// time-out): another transaction holds or changed the same row.
bool JestKonfliktemBlokady(const BladBazy &b);

// The message of a Firebird error from its status vector (isc_arg_gds codes, the system's
// error number under isc_arg_unix) and the engine's formatted text: a Polish sentence for the
// common causes (no space left, file missing or unreadable, not a database file, read-only,
// lock conflict, server unreachable, login refused, unique or foreign key violation; any other:
// "Baza danych zgłosiła błąd."), then "\r\nSzczegóły: " and the engine's text on one line, cut
// to a readable length.
QString TekstBleduBazy(const intptr_t *wektor, const QString &tekstSilnika);

// Text that a WIN1250 column can hold: what the code page has stays (Polish letters, „”, –, €),
// other characters become their closest plain form (transliteration) or '?'.
// Zapytanie::UstawTekst applies it to every text it binds.
QString DoWin1250(const QString &tekst);

// Options of a backup or restore through the services API.
struct OpcjeUslugiBazy
{
    // Receives each line of the service's verbose output as it comes (on the calling thread).
    std::function<void(const QString &wiersz)> wiersz;
    bool pomijajLimbo = false;  // backup: transactions in limbo are left out
    bool utworz = false;        // restore: creates the file (refused when it exists) instead of replacing it
    // restore: the character set of metadata texts that older servers stored unconverted
    // (e.g. "WIN1250"); empty: none
    QString naprawMetadane;
};

// The folder of the user's own under which the engine's root and lock folder are made: the
// runtime folder ($XDG_RUNTIME_DIR, when it is the user's and closed to others) or else the
// cache folder ($XDG_CACHE_HOME, or .cache in the home), + "/quorvexia".
QString FolderSilnika();

// Prepares the engine's environment (the root and lock folder above) once per process; later
// calls return the first answer. Empty when it is ready (or the user set FIREBIRD himself);
// otherwise a Polish sentence naming the folder that could not be prepared and why, and what
// follows from it (the embedded engine then opens a local database in one process at a time).
QString PrzygotujSilnik();

// One attachment to a database.
class Baza
{
public:
    Baza();
    ~Baza(); // disconnects
    Baza(const Baza &) = delete;
    Baza &operator=(const Baza &) = delete;

    // Opens the database; throws BladBazy. Reconnecting first disconnects. A server location is
    // given LimitPolaczeniaS to answer (the engine's connect time-out); one that did not is
    // reported as such (TekstBrakuOdpowiedzi).
    void Polacz(const QString &lokalizacja, const QString &uzytkownik = {}, const QString &haslo = {});
    // Seconds a database server has to answer an open (the connect time-out of the attach).
    static int LimitPolaczeniaS;
    // Rolls back every active transaction of this attachment, releases its statements
    // (they prepare again on their next use), cancels its event listeners and detaches.
    void Rozlacz();
    // Frees the prepared statements the attachment keeps for reuse (see Zapytanie). WykonajDDL,
    // WykonajSkrypt, a DDL statement of a Zapytanie and Rozlacz call it first, so that no kept
    // statement holds an object that the DDL changes or drops.
    void ZwolnijPrzygotowane();
    // The number of statements kept for reuse.
    int LiczbaPrzygotowanych() const;
    bool Polaczona() const { return m_att != nullptr; }
    QString Lokalizacja() const { return m_lokalizacja; }

    // Creates a new database: dialect 3, default character set WIN1250, the given page size
    // (8192 or 16384). The file must not exist.
    static void Utworz(const QString &sciezka, const QString &uzytkownik = {}, const QString &haslo = {},
                       int rozmiarStrony = 8192);

    // True when the location names a local file (embedded engine), false for host:path.
    static bool JestLokalna(const QString &lokalizacja);

    // Runs one statement without parameters (DDL, or a plain statement) in its own transaction
    // and commits it. The text is passed as written (no :NAME rewriting), so trigger bodies may
    // use :variables.
    void WykonajDDL(const QString &sql);

    // Backup of a database into a .gbk file and restore of a .gbk into a database (replacing
    // it), through the services API. For a server location the .gbk path is on the server.
    // The database must not be open by another attachment during the restore.
    static void Archiwizuj(const QString &lokalizacja, const QString &plikGbk,
                           const QString &uzytkownik = {}, const QString &haslo = {},
                           const OpcjeUslugiBazy &opcje = {});
    static void Odtworz(const QString &plikGbk, const QString &lokalizacja,
                        const QString &uzytkownik = {}, const QString &haslo = {},
                        const OpcjeUslugiBazy &opcje = {});

    // Runs an SQL script as isql reads it: statements end with ';' (or the terminator that
    // SET TERM chooses, for trigger bodies), -- and /* */ comments are allowed. Each DDL statement
    // is committed at once; consecutive INSERT/UPDATE/DELETE statements share one transaction.
    void WykonajSkrypt(const QString &skrypt);
    // The statements of a script, without terminators, SET TERM lines and empty statements.
    static QStringList PodzielSkrypt(const QString &skrypt);

    // The underlying attachment, for the rare direct user (nullptr when not connected).
    Firebird::IAttachment *Polaczenie() const { return m_att; }

private:
    friend class Transakcja;
    friend class Zapytanie;
    friend class ZdarzeniaBazy;
    friend class NasluchBazy;
    friend class OtwieranieBazy;
    friend class PamiecInstrukcji;
    void Przyjmij(Firebird::IAttachment *att, const QString &lokalizacja);
    Firebird::IAttachment *m_att = nullptr;
    QString m_lokalizacja;
    std::vector<Transakcja *> m_transakcje;
    std::vector<ZdarzeniaBazy *> m_zdarzenia; // the subscriptions to the attachment's events
    class NasluchBazy *m_nasluch = nullptr;    // their one listener, while one is subscribed
    std::unique_ptr<PamiecInstrukcji> m_pamiec; // created at the first statement prepared
};

// The Polish sentence of a server that did not answer an open within `sekundy`.
QString TekstBrakuOdpowiedzi(int sekundy);

// Opening a database on a thread of its own, so that the thread that asked keeps its windows
// alive while a server takes its time, and may give up. The open starts in the constructor
// (with the connect time-out of Baza::LimitPolaczeniaS); Gotowe() tells that it has ended;
// Przejmij() gives the attachment to a Baza (disconnecting it first) or throws the BladBazy of
// the failure. An object destroyed before its open has ended abandons it: the open goes on by
// itself, bounded by the time-out, and closes whatever attachment it gets.
class OtwieranieBazy
{
public:
    OtwieranieBazy(const QString &lokalizacja, const QString &uzytkownik = {}, const QString &haslo = {});
    ~OtwieranieBazy();
    OtwieranieBazy(const OtwieranieBazy &) = delete;
    OtwieranieBazy &operator=(const OtwieranieBazy &) = delete;

    bool Gotowe() const;
    void Przejmij(Baza &baza);
    // Abandoned opens still running.
    static int Porzucone();

private:
    struct Stan;
    std::shared_ptr<Stan> m_stan;
};

// Ends the process at once with `kod` (output flushed) when an abandoned open still runs: the
// client library would hold a normal exit until that open ended, and then fail. Everything the
// program keeps must have been written before. Returns when there is none.
void ZakonczProcesPoPorzuconymOtwarciu(int kod);

struct OpcjeTransakcji
{
    enum Izolacja { Snapshot, ReadCommitted, SnapshotTableStability };
    Izolacja izolacja = Snapshot;
    bool tylkoOdczyt = false;
    bool czekaj = true;          // wait on lock conflicts
    int limitCzasuBlokady = 0;   // seconds to wait (0 = without limit); only when czekaj
    // Tables reserved for protected write from the start of the transaction: another transaction
    // reserving one of them waits (as czekaj and limitCzasuBlokady say) until this one ends, and
    // others' writes to them wait too; reading is not held up.
    QStringList chronioneTabele;

    static OpcjeTransakcji OdczytZatwierdzonych() { OpcjeTransakcji o; o.izolacja = ReadCommitted; return o; }
    static OpcjeTransakcji TylkoOdczyt() { OpcjeTransakcji o; o.tylkoOdczyt = true; return o; }
};

// A transaction; rolled back by the destructor unless committed. Start() restarts it after a
// commit or rollback, so an owner can keep one object for many units of work.
// Commit and rollback close the open result sets of its queries.
class Transakcja
{
public:
    // Starts at once when `uruchom` (the default).
    explicit Transakcja(Baza &baza, const OpcjeTransakcji &opcje = {}, bool uruchom = true);
    ~Transakcja();
    Transakcja(const Transakcja &) = delete;
    Transakcja &operator=(const Transakcja &) = delete;

    void Start();            // does nothing when already active
    void Commit();           // does nothing when not active
    void CommitRetaining();  // commits and keeps the transaction (and its result sets) open
    void Rollback();         // does nothing when not active
    bool Aktywna() const { return m_tra != nullptr; }

    Baza &baza() const { return *m_baza; }
    const OpcjeTransakcji &Opcje() const { return m_opcje; }
    void UstawOpcje(const OpcjeTransakcji &opcje) { m_opcje = opcje; } // effective from the next Start()
    Firebird::ITransaction *Uchwyt() const { return m_tra; }

private:
    friend class Baza;
    friend class Zapytanie;
    friend class PamiecInstrukcji;
    void ZamknijKursory();
    void Porzuc(); // the attachment is going away
    Baza *m_baza;
    OpcjeTransakcji m_opcje;
    Firebird::ITransaction *m_tra = nullptr;
    std::vector<Zapytanie *> m_zapytania;
};

// A prepared statement on one transaction. Parameters are written :NAME (letters, digits,
// _ and $; case-insensitive; a name may appear several times); a ':' inside '...' literals,
// "..." identifiers and -- or /* */ comments is left alone. Parameters keep their values between
// executions; a parameter never set is NULL. The statement is prepared once, at the first
// execution, and reused.
//
// Prepared statements outlive their queries: when a query lets go of its statement (it is
// destroyed, given another text or moved to another attachment), the attachment keeps the
// statement, and the next query of the same text on that attachment, in any of its
// transactions, takes it instead of preparing again. A kept statement belongs to one query at a
// time, so two queries of one text open at once (a nested walk) each have their own. The
// attachment keeps the statements last let go of, up to LimitZachowanych; statements of DDL and
// of transaction control, and a statement whose execution or cursor failed, are not kept. A
// statement prepared on this attachment does not see what another attachment's DDL changed
// later (a trigger added by another workstation's schema upgrade), and it holds the objects it
// uses (another workstation's DROP INDEX waits for it): so no statement lives long. When the
// attachment has taken and let go of none for BezczynnoscPamieciMs the kept ones are freed, and
// a statement that a query held over such a pause is freed when let go of. Besides, no statement
// serves longer than WiekInstrukcjiMs after it was prepared, however busy the workstation: an
// older one is prepared afresh at its next execution (the query keeps its parameter values), a
// kept one is freed, and one that a query holds without an open cursor is let go of (its
// values kept for the next execution). When one has reached its age, every statement of the
// attachment at least half as old goes with it, so that the statements age together and for a
// moment the attachment holds nothing: another's DROP INDEX gets through however busy it is
// (each statement lives at least half the age, at most the whole). The freeing between
// statements happens on a thread that runs Qt's events by a timer, on any thread at its next
// statement. A statement that fails because another attachment dropped what it was prepared
// with a moment before ("index unexpectedly deleted") is prepared afresh and run once more.
//
// Reading: Otworz() executes a select and stands on the first row (Eof() when there is none).
// Nastepny() / Poprzedni() move one row and return true, or stay where they are, set Eof() /
// Bof() and return false; Pierwszy() sets Bof() and Ostatni() sets Eof(), as datasets do, so
//   q.Otworz(); while (!q.Eof()) { ...; q.Nastepny(); }
//   q.Otworz(); q.Ostatni(); while (!q.Bof()) { ...; q.Poprzedni(); }
// both visit every row once. Rows already read stay available backwards (kept compact in
// memory until the query is closed). Getters take a column index (0-based) or a column name
// (alias, case-insensitive, the first column of that name). NULL numbers read as 0, NULL texts
// as empty, NULL dates as an invalid QDate, and so does every column when no row is current;
// CHAR columns are trimmed on the right. A name that is not a column throws BladBazy.
// After Wykonaj() of a statement with RETURNING (or EXECUTE PROCEDURE), the returned row is
// current and read with the same getters; it stays readable after the commit, while the rows
// of a select are closed by the commit or rollback of their transaction.
// If the transaction is not active, the first use starts it.
class Zapytanie
{
public:
    explicit Zapytanie(Transakcja &transakcja, const QString &sql = {});
    ~Zapytanie();
    Zapytanie(const Zapytanie &) = delete;
    Zapytanie &operator=(const Zapytanie &) = delete;

    // Replaces the text (closes the query, forgets the parameters and the prepared statement).
    void UstawSQL(const QString &sql);
    QString SQL() const { return m_sql; }
    // The text as sent to Firebird (with ?).
    QByteArray SQLSerwera() const { return m_sqlSerwera; }
    Transakcja &transakcja() const { return *m_transakcja; }
    // Moves the query to another transaction of the same attachment (closes it first).
    void UstawTransakcje(Transakcja &transakcja);

    // Prepares now (otherwise the first execution does), or takes a statement of the same text
    // that the attachment kept; throws BladBazy.
    void Przygotuj();
    // Statements this process has had the server prepare (kept ones taken again do not count,
    // nor those prepared again for their age).
    static quint64 LiczbaPrzygotowan();
    // How many statements an attachment keeps for reuse.
    static constexpr int LimitZachowanych = 128;
    // After how many milliseconds without a statement taken or let go of the kept statements are
    // freed.
    static int BezczynnoscPamieciMs;
    // How many milliseconds after its preparation a statement is prepared afresh.
    static int WiekInstrukcjiMs;

    // Parameters (throw BladBazy for an unknown name or a value the parameter cannot hold).
    void UstawInt(const QString &nazwa, int wartosc);
    void UstawInt64(const QString &nazwa, qint64 wartosc);
    // Exact amount (scale 4) into any INTEGER/NUMERIC/DECIMAL parameter; a rescale that would
    // lose digits is refused.
    void UstawKwote(const QString &nazwa, Money wartosc);
    // A rate: as UstawKwote, and refused with a Polish message when outside the KURS domain
    // (at most 214748.3647 in absolute value), before anything is executed.
    void UstawKurs(const QString &nazwa, Money wartosc);
    // A rate's unit (JEDNOSTKA): as UstawInt, and refused with TekstJednostkiPozaZakresem when
    // outside 1 .. NajwiekszaJednostka (Uslugi/Pieniadze.h), before anything is executed.
    void UstawJednostke(const QString &nazwa, int jednostka);
    void UstawTekst(const QString &nazwa, const QString &wartosc); // through DoWin1250
    void UstawZnak(const QString &nazwa, QChar wartosc);
    void UstawDate(const QString &nazwa, const QDate &wartosc);    // invalid date = NULL
    void UstawNull(const QString &nazwa);
    void WyczyscParametry(); // every parameter NULL
    QStringList NazwyParametrow() const { return m_nazwyParametrow; }
    bool JestParametr(const QString &nazwa) const;

    // Executes a statement that returns no cursor (INSERT/UPDATE/DELETE, EXECUTE PROCEDURE,
    // ... RETURNING) on the query's transaction.
    void Wykonaj();
    // Executes a select and reads the first row.
    void Otworz();
    void Zamknij();
    bool Otwarte() const { return m_otwarte; }

    bool Nastepny();
    bool Poprzedni();
    bool Pierwszy();
    bool Ostatni(); // reads every remaining row
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    // Rows read so far (all of them after Ostatni()).
    int LiczbaWczytanych() const { return int(m_poczatki.size()); }
    // Rows changed by the last Wykonaj() (insert, update, delete), -1 when unknown.
    int LiczbaZmienionych();

    // Columns of the result (select list or RETURNING).
    int LiczbaKolumn() const { return int(m_kolumny.size()); }
    QString NazwaKolumny(int indeks) const;
    QStringList NazwyKolumn() const;
    int IndeksKolumny(const QString &nazwa) const; // -1 when absent

    bool JestNull(int kolumna) const;
    int Int(int kolumna) const;
    qint64 Int64(int kolumna) const;
    Money Kwota(int kolumna) const; // any scale brought exactly to 4 (more decimals: ties to even)
    QString Tekst(int kolumna) const;
    QDate Data(int kolumna) const;

    bool JestNull(const QString &kolumna) const { return JestNull(Kol(kolumna)); }
    int Int(const QString &kolumna) const { return Int(Kol(kolumna)); }
    qint64 Int64(const QString &kolumna) const { return Int64(Kol(kolumna)); }
    Money Kwota(const QString &kolumna) const { return Kwota(Kol(kolumna)); }
    QString Tekst(const QString &kolumna) const { return Tekst(Kol(kolumna)); }
    QDate Data(const QString &kolumna) const { return Data(Kol(kolumna)); }

    // The same with a literal name (no allocation per call).
    bool JestNull(const char *kolumna) const { return JestNull(Kol(kolumna)); }
    int Int(const char *kolumna) const { return Int(Kol(kolumna)); }
    qint64 Int64(const char *kolumna) const { return Int64(Kol(kolumna)); }
    Money Kwota(const char *kolumna) const { return Kwota(Kol(kolumna)); }
    QString Tekst(const char *kolumna) const { return Tekst(Kol(kolumna)); }
    QDate Data(const char *kolumna) const { return Data(Kol(kolumna)); }

    // Rewrites :NAME parameters to ?; `nazwy` receives one name per ? in order, as written.
    static QByteArray PrzepiszParametry(const QString &sql, QStringList *nazwy);

    struct Pole
    {
        unsigned typ = 0;      // SQL_xxx without the null bit
        int skala = 0;
        unsigned dlugosc = 0;
        unsigned przesuniecie = 0;
        unsigned przesuniecieNull = 0;
        unsigned podtyp = 0;
        unsigned zestawZnakow = 0;
        QString nazwa;
    };

private:
    friend class Transakcja;
    friend class Baza;
    friend class PamiecInstrukcji;
    int Kol(const QString &nazwa) const;
    // Lets go of a statement at least `wiek` ms old, when no cursor of it is open: the
    // parameter values and the rows read stay, the next execution prepares it afresh.
    void UwolnijStarsza(qint64 wiek);
    bool Postarzala() const; // it has reached WiekInstrukcjiMs
    // Moves the parameter values of the previous statement (`uklad`, `bufor`) into the one just
    // prepared.
    void PrzeniesParametry(const std::vector<Pole> &uklad, const std::vector<unsigned char> &bufor);
    int Kol(const char *nazwa) const;
    const QList<int> &Param(const QString &nazwa) const;
    void Wykonaj(bool kursor);
    void WykonajRaz();
    void ZwolnijKursor();
    void ZwolnijInstrukcje();
    void Wyczysc(); // forgets the rows read
    const char *Wiersz() const;
    qint64 Komorka(const char *wiersz, int kolumna) const;
    void ZapiszWiersz(const unsigned char *komunikat);
    bool Pobierz();
    void UstawLiczbe(const QString &nazwa, qint64 wartosc, int skala, bool kurs);
    void UstawTekstNa(int pozycja, const QString &wartosc, const QString &nazwa);
    void UstawDateNa(int pozycja, const QDate &wartosc, const QString &nazwa);
    void UstawLiczbeNa(int pozycja, qint64 wartosc, int skala, const QString &nazwa);
    void Oznacz(int pozycja, bool jestNull);
    qint64 Liczba(int kolumna, int skala) const;

    Transakcja *m_transakcja;
    QString m_sql;
    QByteArray m_sqlSerwera;
    size_t m_skrot = 0;          // hash of m_sqlSerwera
    bool m_nieZachowuj = false;  // the statement is freed, not kept, when let go of
    QStringList m_nazwyParametrow;                      // distinct names, as first written
    QList<QList<int>> m_pozycjeParametrow;              // per distinct name: indexes of its ?

    Firebird::IStatement *m_stmt = nullptr;
    qint64 m_urodzona = 0;       // when the statement was prepared (BazaWewn::ZegarMs)
    int m_zmienioneUwolnionej = -1; // LiczbaZmienionych of a statement let go of for its age
    Firebird::IResultSet *m_rs = nullptr;
    Firebird::IMessageMetadata *m_metaWe = nullptr;
    Firebird::IMessageMetadata *m_metaWy = nullptr;
    unsigned m_typInstrukcji = 0;
    std::vector<Pole> m_parametry;
    std::vector<unsigned char> m_buforWe;
    std::vector<Pole> m_kolumny;
    std::vector<unsigned char> m_buforWy; // one fetched message
    // Rows read so far, compacted: per row n null bytes, n 8-byte slots, then the text bytes
    // (a text slot holds its offset in the row and its length).
    std::vector<char> m_dane;
    std::vector<size_t> m_poczatki;
    qsizetype m_biezacy = -1;  // current row, -1 none
    bool m_otwarte = false;
    bool m_koniecKursora = true;
    bool m_eof = true;
    bool m_bof = true;
};

// Statement tracing (benchmarks): when set, called before every execution of a Zapytanie with
// the text sent to the server, the bound input message as bytes (empty without parameters), its
// layout (nullptr without parameters; addRef() it to keep it) and whether it is a select.
// nullptr switches it off.
using SledzenieInstrukcji = void (*)(const QByteArray &sql, const QByteArray &wejscie,
                                     Firebird::IMessageMetadata *uklad, bool select);
void UstawSledzenieInstrukcji(SledzenieInstrukcji sledzenie);

// Tracing of the whole work of the wrapper (benchmarks that replay it): when set, told of every
// start and end of a transaction, every execution of a query (as UstawSledzenieInstrukcji),
// every fetch of a row from the server and every closing of a cursor, in the order they happen,
// on the calling thread. The objects passed identify the transaction or query for the time of
// the call. nullptr switches it off.
class SledzenieBazy
{
public:
    enum Koniec { Zatwierdzenie, ZatwierdzenieZachowujace, Wycofanie };
    virtual ~SledzenieBazy() = default;
    virtual void Poczatek(const Transakcja &) {}
    virtual void Zakonczenie(const Transakcja &, Koniec) {}
    virtual void Wykonanie(const Zapytanie &, const QByteArray & /*wejscie*/, Firebird::IMessageMetadata * /*uklad*/,
                           bool /*select*/)
    {
    }
    virtual void Pobranie(const Zapytanie &) {}
    virtual void Zamkniecie(const Zapytanie &) {}
};
void UstawSledzenieBazy(SledzenieBazy *sledzenie);

// A subscription to database events (POST_EVENT names) of one attachment. The attachment has
// one listener (one Firebird event request at a time) that waits for the names of all its
// subscriptions together: Firebird serves one request per attachment reliably, a second one on
// a server attachment may never be delivered. Firebird delivers on its own thread; the delivery
// is passed to the Qt main thread, the request is queued again, and every subscription to a
// name whose count rose emits Zdarzenie(name) once: once per committed transaction that posted
// it, or once for several committed close together. The count of a name when listening to it
// began is not an event. A subscription that brings a new name, or takes the last subscription
// of a name away, queues the request again with the new names, keeping the counts seen so far
// (an event posted meanwhile is delivered then). Stops on destruction, on Zatrzymaj() and when
// the attachment disconnects.
class ZdarzeniaBazy : public QObject
{
    Q_OBJECT
public:
    // 1 to 15 names; at most 15 names on one attachment altogether. Throws BladBazy when not
    // connected or when the request cannot be queued.
    ZdarzeniaBazy(Baza &baza, const QStringList &nazwy, QObject *rodzic = nullptr);
    ~ZdarzeniaBazy() override;
    void Zatrzymaj();
    bool Aktywne() const;
    QStringList Nazwy() const { return m_nazwy; }

    // The names the listener of the attachment waits for whose starting counts have arrived:
    // an event of one of them posted from now on is delivered.
    static QStringList Nasluchiwane(const Baza &baza);

signals:
    void Zdarzenie(const QString &nazwa);

private:
    friend class Baza;
    friend class NasluchBazy;
    Baza *m_baza;
    QStringList m_nazwy;
    bool m_subskrybowane = false;
};
