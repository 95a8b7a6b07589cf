/*
 * Installs and runs the embedded PDF converter. ZainstalujBibliotekePDF checks the package files
 * in FolderProgramu. When one is missing, it fetches ilc.dat by FTP into FolderRoboczy, renames it
 * to ilc.zip and extracts the plain-named entries into the program folder. KonwertujRtfNaPdfCli
 * runs CLI.exe through WykonajProgramKonsolowy, which collects the standard output under the
 * shared time limit and the wait window's cancel. It then parses the single JSON reply with
 * WartoscJson and JsonNaTekst and maps its status and type to the exception classes. The target is
 * written only from the converter's temporary output after a success reply.
 */
#include "Raporty/KonwerterCli.h"

#include "Raporty/ProcesKonwertera.h"
#include "Raporty/ProszeCzekac.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Oczekiwanie.h"
#include "Uslugi/TransferSieciowy.h"
#include "Uslugi/ZapisPliku.h"
#include "Ustawienia/Zmienne.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QProcess>
#include <QTemporaryDir>

#include <curl/curl.h>
#include <zip.h>

namespace {

QString Srodowisko(const char *nazwa)
{
    // Values are trimmed, so a value of only spaces counts as unset. The password is read without
    // this trimming, so its spaces are kept.
    return qEnvironmentVariable(nazwa).trimmed();
}

QString PlikRoboczy(const QString &nazwa)
{
    // The download and the renamed archive both live in FolderRoboczy, never in the program
    // folder.
    return QDir(FolderRoboczy).filePath(nazwa);
}

// A plain file name: no folder part, not "." or "..", not absolute.
bool NazwaProsta(const QString &nazwa)
{
    // For example, "a/b.dll", "..\x", "C:x", ".." and a name holding a NUL character are refused,
    // while "coreclr.dll" passes.
    return !nazwa.isEmpty() && nazwa != QLatin1String(".") && nazwa != QLatin1String("..") &&
           !nazwa.contains(QLatin1Char('/')) && !nazwa.contains(QLatin1Char('\\')) &&
           !nazwa.contains(QLatin1Char(':')) && !nazwa.contains(QChar(0));
}

} // namespace

const QStringList &PlikiBibliotekiPDF()
{
    // The static list is built once, on the first call. Both the presence check and the callers
    // rely on these seven names.
    static const QStringList pliki{QStringLiteral("CLI.exe"),           QStringLiteral("clrcompression.dll"),
                                   QStringLiteral("clrjit.dll"),        QStringLiteral("coreclr.dll"),
                                   QStringLiteral("libHarfBuzzSharp.dll"), QStringLiteral("libSkiaSharp.dll"),
                                   QStringLiteral("mscordaccore.dll")};
    return pliki;
}

bool JestBibliotekaPDF()
{
    // FolderProgramu is joined without a separator, so it must already end with one. A single
    // missing name is enough to trigger the fetch.
    for (const QString &plik : PlikiBibliotekiPDF())
        if (!QFileInfo::exists(FolderProgramu + plik))
            return false;
    return true;
}

bool PobierzBibliotekePDF(bool *przerwane)
{
    // The flag is cleared first, so the caller never sees a stale true after a failure of another
    // kind.
    if (przerwane)
        *przerwane = false;
    const QString adres = Srodowisko("QX_PDF_FTP_ADRES");
    const QString uzytkownik = Srodowisko("QX_PDF_FTP_UZYTKOWNIK");
    const QString haslo = qEnvironmentVariable("QX_PDF_FTP_HASLO");
    // Without a host or an account no connection is tried. An empty password is allowed.
    if (adres.isEmpty() || uzytkownik.isEmpty())
        return false;
    const QString cel = PlikRoboczy(QStringLiteral("ilc.dat"));
    // Every failing path below calls porzuc. Only a completed transfer reaches zatwierdz, and its
    // result is what this function returns.
    ZapisPliku plik(cel);
    if (!plik.otworz())
        return false;
    // the password leaves the machine only inside TLS (the one transfer routine's FTP)
    TransferSieciowy t(TransferSieciowy::Rodzaj::Ftp, QStringLiteral("ftp://") + adres + QStringLiteral("/ilc.dat"),
                       "QX_PDF_FTP_CA");
    // These buffers stay alive until the function returns, so the pointers given to curl stay
    // valid through Wykonaj.
    const QByteArray u = uzytkownik.toUtf8(), h = haslo.toUtf8();
    if (CURL *c = t.uchwyt()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, u.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, h.constData());
        // With FTP_SKIP_PASV_IP, curl opens the data connection to the host of the control
        // connection instead of the address in the PASV reply. TRANSFERTEXT 0 keeps the archive's
        // bytes unchanged.
        curl_easy_setopt(c, CURLOPT_FTP_SKIP_PASV_IP, 1L);
        curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    }
    t.OdbierajDo(&plik);
    // the transfer beside the GUI thread: the wait window paints, and its "Przerwij" ends it
    const CURLcode wynik = t.Wykonaj();
    // The cancel flag is checked before the result code, so an ended transfer is reported as ended
    // whatever code curl returned.
    if (t.Przerwany()) {
        plik.porzuc();
        if (przerwane)
            *przerwane = true;
        return false;
    }
    if (wynik != CURLE_OK) {
        plik.porzuc();
        return false;
    }
    return plik.zatwierdz();
}

bool RozpakujArchiwum(const QString &archiwum, const QString &folder, const QString &haslo)
{
    int blad = 0;
    // The archive is opened read-only, and zip_discard at the end closes it without writing
    // anything back.
    zip_t *za = zip_open(QFile::encodeName(archiwum).constData(), ZIP_RDONLY, &blad);
    if (!za)
        return false;
    const QByteArray h = haslo.toUtf8();
    // An empty password sets none, so an unencrypted archive opens the same way.
    if (!haslo.isEmpty())
        zip_set_default_password(za, h.constData());
    bool dobrze = true;
    const zip_int64_t ile = zip_get_num_entries(za, 0);
    // The loop stops at the first failing entry. Entries written before it stay in the folder.
    for (zip_int64_t i = 0; i < ile && dobrze; ++i) {
        const char *n = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        // An entry whose name cannot be read is skipped, not counted as an error.
        if (!n)
            continue;
        const QString nazwa = QString::fromUtf8(n);
        if (!NazwaProsta(nazwa))
            continue; // folders, "../" and absolute names never leave the program folder
        zip_stat_t st;
        zip_stat_init(&st);
        zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        // Both the open and the stat must succeed. The handle is closed when only the stat failed.
        if (!zf || zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0) {
            if (zf)
                zip_fclose(zf);
            dobrze = false;
            break;
        }
        QByteArray tresc;
        char bufor[65536];
        zip_int64_t przeczytane;
        // The whole entry is read into memory in 64 KiB chunks, so a file is written only after a
        // complete read without errors.
        while ((przeczytane = zip_fread(zf, bufor, sizeof bufor)) > 0)
            tresc.append(bufor, qsizetype(przeczytane));
        zip_fclose(zf);
        // A negative read, or a length that differs from the size recorded in the archive, fails
        // the whole extraction.
        if (przeczytane < 0 || ((st.valid & ZIP_STAT_SIZE) && zip_uint64_t(tresc.size()) != st.size)) {
            dobrze = false;
            break;
        }
        const QString cel = QDir(folder).filePath(nazwa);
        if (!ZapiszPlikBezpiecznie(cel, tresc)) {
            dobrze = false;
            break;
        }
        // a Unix archive keeps the mode: the program keeps its execute permission
        zip_uint8_t system = 0;
        zip_uint32_t atrybuty = 0;
        if (zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &system, &atrybuty) == 0 &&
            system == ZIP_OPSYS_UNIX && ((atrybuty >> 16) & 0100)) {
            QFile::setPermissions(cel, QFile::permissions(cel) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        }
    }
    zip_discard(za);
    return dobrze;
}

bool ZainstalujBibliotekePDF(bool *przerwane)
{
    if (przerwane)
        *przerwane = false;
    // When every file is already present, there is no window and no download, so the fetch happens
    // only while the package is incomplete.
    if (JestBibliotekaPDF())
        return true;
    QString komunikat;
    bool wynik = false;
    bool przerwany = false;
    {
        OknoCzekania czekaj(false, QStringLiteral("Proszę czekać\r\nAktualizacja sterownika\r\nPDF - jednorazowa"));
        const QString dat = PlikRoboczy(QStringLiteral("ilc.dat"));
        const QString zip = PlikRoboczy(QStringLiteral("ilc.zip"));
        // A leftover ilc.dat from an earlier attempt is removed before the fetch.
        QFile::remove(dat);
        if (!PobierzBibliotekePDF(&przerwany)) {
            komunikat = QStringLiteral("Błąd pobierania biblioteki. Proszę sprawdzić połączenie internetowe!");
        } else {
            // QFile::rename does not replace an existing file, hence the removal of an old ilc.zip
            // just before it.
            QFile::remove(zip);
            if (!QFile::rename(dat, zip)) {
                komunikat = QStringLiteral("Błąd zmiany nazwy pliku!");
            } else {
                wynik = RozpakujArchiwum(zip, FolderProgramu, qEnvironmentVariable("QX_PDF_ARCHIWUM_HASLO"));
                if (!wynik)
                    komunikat = QStringLiteral("Błąd rozpakowania biblioteki!");
                // The archive is removed whether or not extraction worked. Files already extracted
                // stay.
                QFile::remove(zip);
            }
        }
    }
    // This is checked after the window's scope has ended, so any box appears with the window gone.
    if (przerwany) {
        // the user ended it: the caller says so, once
        if (przerwane)
            *przerwane = true;
        return false;
    }
    if (!wynik)
        KomunikatBlad(komunikat);
    return wynik;
}

qint64 WykonajProgramKonsolowy(const QString &program, const QStringList &argumenty, QString &wyjscie,
                               int rozmiarBufora)
{
    QProcess p;
    // This must be set before start, so that CLI.exe and anything it starts share the group that
    // ZabijGrupeProcesow kills.
    WlasnaGrupaProcesow(p);
    // Standard error goes to this program's own standard error, so only standard output reaches
    // the JSON parser.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, argumenty);
    // The start has a 30 s limit of its own, separate from LimitCzasuKonwersjiMs.
    if (!p.waitForStarted(30000))
        throw WyjatekPdf(QStringLiteral("Failed creating the console process. System error msg: ") + p.errorString());
    // Closing the write channel gives the converter an immediate end of input if it reads any.
    p.closeWriteChannel();
    QByteArray bajty;
    // qMax keeps each read at least 1 byte, so a zero or negative rozmiarBufora still drains the
    // pipe.
    const qint64 porcja = qMax(1, rozmiarBufora);
    auto odbierz = [&] {
        while (p.bytesAvailable() > 0)
            bajty.append(p.read(porcja));
    };
    // the output is taken as it comes, so the converter never stops on a full pipe; the wait
    // window paints meanwhile and its "Przerwij" ends the converter
    const WynikOczekiwania w = Czekaj(
        [&] {
            // Each poll waits zero milliseconds for data, drains what has arrived and reports done
            // once the process has ended.
            if (p.state() != QProcess::NotRunning)
                p.waitForReadyRead(0);
            odbierz();
            return p.state() == QProcess::NotRunning;
        },
        LimitCzasuKonwersjiMs, 20);
    if (w != WynikOczekiwania::Gotowe) {
        // On a time-out or cancel the whole group is killed before the throw, so no converter
        // keeps running afterwards.
        ZabijGrupeProcesow(p);
        if (w == WynikOczekiwania::Przerwane)
            throw EPrzerwanaKonwersja(QStringLiteral("The converter was ended by the user."));
        throw EConversionErr(QStringLiteral("The converter did not finish in time."));
    }
    // A last drain takes output that arrived between the final poll and the end of the process.
    odbierz();
    wyjscie = QString::fromUtf8(bajty);
    // The count is in bytes, not decoded characters.
    return bajty.size();
}

QString JsonNaTekst(const QJsonValue &wartosc)
{
    switch (wartosc.type()) {
    case QJsonValue::String:
        return wartosc.toString();
    case QJsonValue::Bool:
        return wartosc.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // Seventeen significant digits make the text read back to the same double. For example, 5
        // gives "5" and 0.1 gives "0.10000000000000001".
        return QString::number(wartosc.toDouble(), 'g', 17);
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Object:
    case QJsonValue::Array:
        break;
    }
    // Objects and arrays break out of the switch and reach this throw.
    throw WyjatekPdf(QStringLiteral("JSON value has no text form."));
}

QString WartoscJson(const QJsonObject &obiekt, const QString &nazwa, const QString &domyslna)
{
    const QJsonValue w = obiekt.value(nazwa);
    // A missing member and an explicit null both give domyslna. Any other type goes through
    // JsonNaTekst.
    if (w.isUndefined() || w.isNull())
        return domyslna;
    return JsonNaTekst(w);
}

void KonwertujRtfNaPdfCli(const QString &zrodlo, const QString &cel)
{
    QTemporaryDir tymczasowy;
    if (!tymczasowy.isValid())
        throw WyjatekPdf(QStringLiteral("Cannot create a temporary folder."));
    // The converter writes into the temporary folder, which is removed on return or throw. Only
    // the final copy touches the target.
    const QString wynik = tymczasowy.filePath(QStringLiteral("wynik.pdf"));
    QString wyjscie;
    // Only the output text is used; the byte count returned is ignored here.
    WykonajProgramKonsolowy(FolderProgramu + QStringLiteral("CLI.exe"), {zrodlo, wynik}, wyjscie, 4096);

    QJsonParseError blad;
    const QJsonDocument d = QJsonDocument::fromJson(wyjscie.toUtf8(), &blad);
    if (blad.error != QJsonParseError::NoError)
        throw EInvalidJsonResponse(QStringLiteral("Invalid JSON response from CLI."));
    // Valid JSON that is not an object, such as an array, gets a plain WyjatekPdf.
    if (!d.isObject())
        throw WyjatekPdf(QStringLiteral("Invalid class typecast."));
    const QJsonObject odp = d.object();
    // A missing status becomes empty and falls through to EUnknownStatus. A non-string status is
    // turned into text first, so true gives "true".
    const QString status = WartoscJson(odp, QStringLiteral("status"), QString());
    if (status == QLatin1String("error")) {
        const QString typ = WartoscJson(odp, QStringLiteral("type"), QString());
        const QString tresc = WartoscJson(odp, QStringLiteral("message"), QString());
        if (typ == QLatin1String("InvalidArgLength"))
            throw EInvalidArgLength(tresc);
        if (typ == QLatin1String("FileNotFound"))
            throw EFileNotFound(tresc);
        if (typ == QLatin1String("ConversionError"))
            throw EConversionErr(tresc);
        // For example, type "Timeout" with message "x" gives "Unknown response error type:
        // Timeout. Message: x".
        throw EUnknownErrType(QStringLiteral("Unknown response error type: %1. Message: %2").arg(typ, tresc));
    }
    if (status != QLatin1String("success"))
        throw EUnknownStatus(QStringLiteral("Unknown response status: ") + status);

    QFile plik(wynik);
    // The file is checked even after "success", so a reply without a usable file still fails and
    // the target stays as it was.
    if (!plik.open(QIODevice::ReadOnly) || plik.size() == 0)
        throw EConversionErr(QStringLiteral("The converter wrote no document."));
    plik.close();
    QString bladZapisu;
    if (!KopiujPlikBezpiecznie(wynik, cel, &bladZapisu))
        throw BladZapisuPliku(bladZapisu);
}
