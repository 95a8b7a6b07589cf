#pragma once
// The one way the program replaces a file it writes for the user (settings, reports, exports,
// downloads, copies of the database): the new content goes to a temporary file beside the
// target, `<target>.<8 hex digits>.tmp`, written unbuffered with every step checked, synced
// to the disk, and renamed over the target only when everything succeeded. On any failure the
// target keeps its old bytes, the temporary file is removed and the caller gets a Polish
// sentence naming the file, the reason and what was kept.
//
// While a temporary file is being written it carries a lock of its writer (an open file
// description lock), so UsunPorzuconePlikiTymczasowe can tell the leftover of a killed writer
// from the file of a writer still at work, in this or any other process.
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <stdexcept>

// A failed write of the routine as an exception, for the callers that report by throwing:
// what() and komunikat() hold the routine's Polish message.
class BladZapisuPliku : public std::runtime_error
{
public:
    explicit BladZapisuPliku(const QString &komunikat)
        : std::runtime_error(komunikat.toStdString()), m_komunikat(komunikat)
    {
    }
    QString komunikat() const { return m_komunikat; }

private:
    QString m_komunikat;
};

// A Polish reason for a system error number ("brak miejsca na dysku", ...).
QString PowodBleduPliku(int kodBledu);

// Why a file that is there cannot be read as a plain file: empty when it is missing (no entry
// of that name) or readable; otherwise the Polish reason (no permission, a folder or a pipe in
// its place, a link that leads nowhere or in a circle). Never blocks (a pipe is not waited for).
QString PowodNieczytelnegoPliku(const QString &sciezka);

// The file a chain of symbolic links finally names (each relative link taken from the folder
// of the link that holds it); the path itself when it is no link. A chain that does not end
// (a loop) gives an empty text and ELOOP in `kodBledu`.
QString KoniecDowiazan(const QString &sciezka, int *kodBledu = nullptr);

// The streaming form: open, write as a QIODevice (or let another writer fill
// sciezkaTymczasowa()), then zatwierdz(). Destroying it without zatwierdz() abandons the
// temporary file.
class ZapisPliku : public QIODevice
{
public:
    explicit ZapisPliku(const QString &cel, QObject *rodzic = nullptr);
    ~ZapisPliku() override;
    ZapisPliku(const ZapisPliku &) = delete;
    ZapisPliku &operator=(const ZapisPliku &) = delete;

    // Creates the temporary file (first removing abandoned ones of the same target). False
    // with blad() when it cannot be created.
    bool otworz();
    // Syncs the temporary file and renames it over the target. False with blad() when any
    // write so far or any of these steps failed; the target then keeps its old bytes.
    bool zatwierdz();
    // Removes the temporary file; the target stays as it was.
    void porzuc();

    // The file holds the data of a file with these permission bits (a copy or a backup of
    // the database): it gets them, narrowed by those of the file it replaces, instead of
    // the usual ones. Set before otworz().
    void ograniczUprawnienia(int tryb) { m_ograniczenie = tryb & 07777; }

    // The Polish message of the first failure (empty while nothing failed).
    QString blad() const { return m_blad; }
    // The system error number of the first failure (0 while nothing failed).
    int kodBledu() const { return m_kod; }
    QString cel() const { return m_cel; }
    QString sciezkaTymczasowa() const { return m_tymczasowy; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dane, qint64 dlugosc) override;

private:
    void Niepowodzenie(int kod);

    QString m_cel;        // the file that is replaced (the end of the chain when the name is a link)
    QString m_nazwaCelu;  // the name given by the caller, for messages
    QString m_tymczasowy;
    int m_fd = -1;
    int m_kod = 0;
    int m_bladDowiazan = 0;  // the chain of links of the name does not end
    int m_ograniczenie = -1; // ograniczUprawnienia, -1 when not set
    QString m_blad;
    bool m_celIstnial = false;
};

// The whole-buffer form: the file holds exactly `tresc` afterwards, or keeps its old bytes
// and `blad` gets the Polish message.
bool ZapiszPlikBezpiecznie(const QString &cel, const QByteArray &tresc, QString *blad = nullptr);

// Copies a file through the streaming form (a read error of the source also keeps the target).
// With `uprawnieniaZrodla` the copy is no more open than the source (ograniczUprawnienia with
// the source's permissions): the copies of the database.
bool KopiujPlikBezpiecznie(const QString &zrodlo, const QString &cel, QString *blad = nullptr,
                           bool uprawnieniaZrodla = false);

// Removes the temporary files `<target>.<8 hex digits>.tmp` beside the target that no live
// writer holds (the leftovers of a killed program). Anything else in the folder is left
// alone. Returns how many were removed.
int UsunPorzuconePlikiTymczasowe(const QString &cel);

// The same for the temporaries of every target of the folder whose name matches the wildcard
// (`*.gbk_qx`: the leftovers of killed backups of any day). Returns how many were removed.
int UsunPorzuconePlikiTymczasowe(const QString &folder, const QString &wzorzecNazwyCelu);

// True when a temporary file of this routine is held by a live writer.
bool PlikTymczasowyWUzyciu(const QString &sciezka);

// A whole-file write lock of this object's own descriptor of an existing file (an open file
// description lock, gone with the process): held while a work file must not be taken for a
// leftover (the restored database before it replaces the database).
class BlokadaPliku
{
public:
    BlokadaPliku() = default;
    explicit BlokadaPliku(const QString &sciezka) { wez(sciezka); }
    ~BlokadaPliku();
    BlokadaPliku(const BlokadaPliku &) = delete;
    BlokadaPliku &operator=(const BlokadaPliku &) = delete;
    // Takes the lock of the file (releasing one held before); false when the file cannot be
    // opened or another holds it.
    bool wez(const QString &sciezka);
    bool wzieta() const { return m_fd >= 0; }
    void zwolnij();

private:
    int m_fd = -1;
};

// Removes a work file that a killed program left (the restored database `qx.fdb_`): only when
// it is a plain file that no process holds under a lock (BlokadaPliku, or the database
// engine's lock of a database it has open) and that nothing has written to for
// `sekundySpokoju` seconds. True when it was removed.
bool UsunPorzuconyPlik(const QString &sciezka, int sekundySpokoju = 60);
