// Backup and restore through the services API.
#include "Baza/Baza.h"
#include "Baza/Baza_Wewn.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>

#include <sys/resource.h>
#include <sys/statvfs.h>

using namespace Firebird;
using namespace BazaWewn;

namespace {

enum class Usluga { Archiwizacja, Odtworzenie };

// The Polish sentence of a backup or a restore that the disk stopped (no room, a file above
// the size the system allows), from the codes of the status: the backup tool's own
// ("free disk space exhausted") or the system's error number of the failed write. Empty for
// any other error, which keeps the engine's Polish-first text.
QString PrzyczynaUslugi(Usluga usluga, const IStatus *status, const QString &plikGbk)
{
    bool pelny = false, zaDuzy = false, bezZapisuArchiwum = false;
    const intptr_t *w = status->getErrors();
    for (int i = 0; w && w[i] != isc_arg_end && i < 64; i += w[i] == isc_arg_cstring ? 3 : 2) {
        if (w[i] == isc_arg_gds && w[i + 1] == isc_gbak_disk_space_ex)
            bezZapisuArchiwum = true;
        if (w[i] == isc_arg_unix) {
            pelny = pelny || w[i + 1] == ENOSPC || w[i + 1] == EDQUOT;
            zaDuzy = zaDuzy || w[i + 1] == EFBIG;
        }
    }
    if (bezZapisuArchiwum && !pelny && !zaDuzy) {
        // The backup tool says "free disk space exhausted" for any write of its file that
        // stopped, and removes the file. With a file-size limit on the process and more room
        // on the disk than that limit, the limit stopped it.
        struct rlimit limit {};
        struct statvfs dysk {};
        zaDuzy = ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                 && ::statvfs(QFile::encodeName(QFileInfo(plikGbk).absolutePath()).constData(), &dysk) == 0
                 && quint64(dysk.f_bavail) * dysk.f_frsize >= quint64(limit.rlim_cur);
        pelny = !zaDuzy;
    }
    const bool archiwum = usluga == Usluga::Archiwizacja;
    if (pelny)
        return archiwum ? QStringLiteral("Brak miejsca na dysku: plik archiwum nie zmieścił się na dysku i nie został "
                                         "zapisany.")
                        : QStringLiteral("Brak miejsca na dysku: odtwarzana baza danych nie zmieściła się na dysku.");
    if (zaDuzy)
        return archiwum ? QStringLiteral("Plik archiwum przekroczyłby największy rozmiar pliku dozwolony w systemie i "
                                         "nie został zapisany.")
                        : QStringLiteral("Odtwarzana baza danych przekroczyłaby największy rozmiar pliku dozwolony w "
                                         "systemie.");
    return {};
}

// Runs one service action and waits for its end, reading its output lines; an error of the
// action comes back as BladBazy.
void WykonajUsluge(Usluga rodzaj, const QString &plikGbk, const QString &lokalizacja, const QString &uzytkownik,
                   const QString &haslo,
                   const std::function<void(IXpbBuilder *, ThrowStatusWrapper *)> &akcja,
                   const std::function<void(const QString &)> &naWiersz)
{
    const Miejsce m = Rozbij(lokalizacja);
    const QByteArray menedzer = m.serwer.isEmpty() ? QByteArrayLiteral("service_mgr")
                                                   : (m.serwer + QStringLiteral(":service_mgr")).toUtf8();
    Status st;
    IXpbBuilder *spb = nullptr;
    IService *usluga = nullptr;
    QStringList wiersze;
    try {
        spb = Util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        QString user = uzytkownik;
        if (user.isEmpty() && m.serwer.isEmpty())
            user = QStringLiteral("SYSDBA");
        if (user.isEmpty())
            user = qEnvironmentVariable("ISC_USER");
        QString pass = haslo;
        if (pass.isEmpty() && !m.serwer.isEmpty())
            pass = qEnvironmentVariable("ISC_PASSWORD");
        if (!user.isEmpty())
            spb->insertString(&st, isc_spb_user_name, user.toUtf8().constData());
        if (!pass.isEmpty())
            spb->insertString(&st, isc_spb_password, pass.toUtf8().constData());
        usluga = Dyspozytor()->attachServiceManager(&st, menedzer.constData(), spb->getBufferLength(&st),
                                                    spb->getBuffer(&st));
        spb->dispose();
        spb = nullptr;

        spb = Util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
        akcja(spb, &st);
        spb->insertString(&st, isc_spb_dbname, NazwaPliku(m.sciezka).constData());
        spb->insertTag(&st, isc_spb_verbose);
        usluga->start(&st, spb->getBufferLength(&st), spb->getBuffer(&st));
        spb->dispose();
        spb = nullptr;

        const unsigned char pytanie[] = {isc_info_svc_line};
        std::vector<unsigned char> odp(16384);
        for (;;) {
            usluga->query(&st, 0, nullptr, sizeof pytanie, pytanie, unsigned(odp.size()), odp.data());
            const unsigned char *p = odp.data();
            if (*p != isc_info_svc_line)
                break;
            const int dl = int(isc_vax_integer(reinterpret_cast<const ISC_SCHAR *>(p + 1), 2));
            if (dl == 0)
                break; // the action has ended
            const QString wiersz = QString::fromUtf8(reinterpret_cast<const char *>(p + 3), dl);
            if (wiersze.size() >= 5)
                wiersze.removeFirst();
            wiersze << wiersz;
            if (naWiersz)
                naWiersz(wiersz);
        }
        usluga->detach(&st);
        usluga = nullptr;
    } catch (const FbException &e) {
        BladBazy b = Blad(e.getStatus());
        const QString przyczyna = PrzyczynaUslugi(rodzaj, e.getStatus(), plikGbk);
        if (spb)
            spb->dispose();
        if (usluga)
            usluga->release();
        QString tresc = b.komunikat();
        if (!przyczyna.isEmpty()) {
            // the sentence of the service in place of the engine's; its text stays the detail
            const qsizetype szczegoly = tresc.indexOf(QStringLiteral("\r\nSzczegóły: "));
            tresc = przyczyna + (szczegoly >= 0 ? tresc.mid(szczegoly) : QString());
        }
        if (!wiersze.isEmpty())
            tresc += QLatin1Char('\n') + wiersze.mid(qMax(0, int(wiersze.size()) - 5)).join(QLatin1Char('\n'));
        throw BladBazy(tresc, b.kodSql(), b.kodGds());
    }
}

} // namespace

void Baza::Archiwizuj(const QString &lokalizacja, const QString &plikGbk, const QString &uzytkownik,
                      const QString &haslo, const OpcjeUslugiBazy &opcje)
{
    WykonajUsluge(
        Usluga::Archiwizacja, plikGbk, lokalizacja, uzytkownik, haslo,
        [&](IXpbBuilder *spb, ThrowStatusWrapper *st) {
            spb->insertTag(st, isc_action_svc_backup);
            spb->insertString(st, isc_spb_bkp_file, NazwaPliku(plikGbk).constData());
            if (opcje.pomijajLimbo)
                spb->insertInt(st, isc_spb_options, isc_spb_bkp_ignore_limbo);
        },
        opcje.wiersz);
}

void Baza::Odtworz(const QString &plikGbk, const QString &lokalizacja, const QString &uzytkownik,
                   const QString &haslo, const OpcjeUslugiBazy &opcje)
{
    WykonajUsluge(
        Usluga::Odtworzenie, plikGbk, lokalizacja, uzytkownik, haslo,
        [&](IXpbBuilder *spb, ThrowStatusWrapper *st) {
            spb->insertTag(st, isc_action_svc_restore);
            spb->insertString(st, isc_spb_bkp_file, NazwaPliku(plikGbk).constData());
            spb->insertInt(st, isc_spb_options, opcje.utworz ? isc_spb_res_create : isc_spb_res_replace);
            if (!opcje.naprawMetadane.isEmpty())
                spb->insertString(st, isc_spb_res_fix_fss_metadata, opcje.naprawMetadane.toLatin1().constData());
        },
        opcje.wiersz);
}
