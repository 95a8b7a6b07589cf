#include "Uslugi/Powloka.h"

#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Oczekiwanie.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

ObslugaPowloki &Obsluga()
{
    static ObslugaPowloki obsluga;
    return obsluga;
}

SrodowiskoPowloki &Srodowisko()
{
    static SrodowiskoPowloki srodowisko;
    return srodowisko;
}

QString FolderDialogu(const ParametryDialoguPliku &p)
{
    QString folder = p.folder;
    if (folder.isEmpty() && Srodowisko().FolderDialogow)
        folder = Srodowisko().FolderDialogow();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    return p.nazwa.isEmpty() ? folder : QDir(folder).filePath(p.nazwa);
}

} // namespace

ObslugaPowloki UstawObslugePowloki(ObslugaPowloki obsluga)
{
    ObslugaPowloki poprzednia = Obsluga();
    Obsluga() = std::move(obsluga);
    return poprzednia;
}

void UstawSrodowiskoPowloki(SrodowiskoPowloki srodowisko)
{
    Srodowisko() = std::move(srodowisko);
}

bool AdresDozwolony(const QUrl &adres)
{
    if (!adres.isValid())
        return false;
    const QString s = adres.scheme().toLower();
    return s == QLatin1String("file") || s == QLatin1String("http") || s == QLatin1String("https") ||
           s == QLatin1String("mailto");
}

namespace {

// How long a program started to open a file is watched: one that ends with an error within this
// time has not opened it.
constexpr int ObserwacjaStartuMs = 2000;

// Starts the program detached from this one (it goes on when the program ends) and watches it
// for a moment through the exit code its small shell leaves in a file: ended with an error ->
// false; ended well, or still running (it shows the file) -> true.
bool UruchomIObserwuj(const QString &program, const QStringList &argumenty)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return QProcess::startDetached(program, argumenty);
    const QString kod = folder.filePath(QStringLiteral("kod"));
    // the shell and the program hold none of the program's standard files: the program may
    // outlive this one by hours
    static const char skrypt[] = "exec </dev/null >/dev/null 2>&1\n"
                                 "k=$1; shift\n"
                                 "\"$@\"\n"
                                 "r=$?\n"
                                 "echo \"$r\" >\"$k\"\n";
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"),
                                 QStringList{QStringLiteral("-c"), QLatin1String(skrypt), QStringLiteral("sh"), kod, program} +
                                     argumenty,
                                 QDir::homePath()))
        return false;
    KursorOczekiwania klepsydra;
    QByteArray linia;
    // one write of the shell's echo: the whole line, or not yet there; the windows paint
    // meanwhile, and no click is taken before the answer
    const bool skonczyl = CzekajKrotko(
        [&] {
            QFile f(kod);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            linia = f.readAll();
            return linia.endsWith('\n');
        },
        ObserwacjaStartuMs, 40);
    return !skonczyl || linia.trimmed() == "0";
}

QString Soffice()
{
    const QString wybrany = Srodowisko().Soffice ? Srodowisko().Soffice() : QString();
    if (!wybrany.trimmed().isEmpty() && QFileInfo(wybrany).isExecutable())
        return wybrany;
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// LibreOffice's program folder (soffice is usually a link to it).
QDir FolderLibreOffice(const QString &soffice)
{
    const QString prawdziwy = QFileInfo(soffice).canonicalFilePath();
    return QFileInfo(prawdziwy.isEmpty() ? soffice : prawdziwy).absoluteDir();
}

// LibreOffice can show windows: a display, and one of its window-system plug-ins installed (the
// packages without windows have none and would open the file where nobody sees it).
bool LibreOfficeZOknami(const QString &soffice)
{
    if (soffice.isEmpty() || (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")))
        return false;
    return !FolderLibreOffice(soffice).entryList({QStringLiteral("libvclplug_*")}, QDir::Files).isEmpty();
}

bool OtworzPlikNaPulpicie(const QString &plik)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty() && UruchomIObserwuj(xdgOpen, {plik}))
        return true;
    const QString soffice = Soffice();
    const bool zOknami = LibreOfficeZOknami(soffice);
    if (plik.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        for (const char *przegladarka : {"evince", "atril", "okular", "qpdfview", "xreader", "zathura", "mupdf", "xpdf"}) {
            const QString p = QStandardPaths::findExecutable(QLatin1String(przegladarka));
            if (!p.isEmpty() && UruchomIObserwuj(p, {plik}))
                return true;
        }
        // LibreOffice shows a PDF with its PDF import (part of Draw)
        const bool pdfWLibreOffice = FolderLibreOffice(soffice).exists(QStringLiteral("libpdfimportlo.so"));
        return zOknami && pdfWLibreOffice && UruchomIObserwuj(soffice, {QStringLiteral("--view"), plik});
    }
    return zOknami && UruchomIObserwuj(soffice, {plik});
}

} // namespace

bool OtworzAdres(const QUrl &adres)
{
    if (!AdresDozwolony(adres))
        return false;
    if (Obsluga().Otworz)
        return Obsluga().Otworz(adres);
    if (adres.isLocalFile())
        return OtworzPlikNaPulpicie(adres.toLocalFile());
    return QDesktopServices::openUrl(adres);
}

bool OtworzPlik(const QString &sciezka)
{
    if (sciezka.isEmpty() || !QFileInfo::exists(sciezka))
        return false;
    return OtworzAdres(QUrl::fromLocalFile(QFileInfo(sciezka).absoluteFilePath()));
}

QString TekstNieotwartegoPliku(const QString &sciezka)
{
    const QFileInfo f(sciezka);
    const QString folder = QDir::toNativeSeparators(f.absolutePath());
    if (!f.exists())
        return QStringLiteral("Nie można otworzyć pliku \"%1\": nie ma go w folderze:\r\n%2").arg(f.fileName(), folder);
    return QStringLiteral("Nie można otworzyć pliku \"%1\": w systemie nie ma programu, który by go otworzył.\r\n"
                          "Plik jest zapisany w folderze:\r\n%2")
        .arg(f.fileName(), folder);
}

bool OtworzPlikLubPokazGdzie(const QString &sciezka)
{
    if (OtworzPlik(sciezka))
        return true;
    KomunikatBlad(TekstNieotwartegoPliku(sciezka));
    return false;
}

bool DrukujPlik(const QString &sciezka, bool *przerwany)
{
    if (przerwany)
        *przerwany = false;
    if (sciezka.isEmpty() || !QFileInfo(sciezka).isFile())
        return false;
    if (Obsluga().Drukuj)
        return Obsluga().Drukuj(sciezka);
    const QString plik = QFileInfo(sciezka).absoluteFilePath();
    if (plik.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
        return !lp.isEmpty() && QProcess::startDetached(lp, {plik});
    }
    bool przerwane = false;
    const bool wydrukowany = Srodowisko().DrukujDokument && Srodowisko().DrukujDokument(plik, &przerwane);
    if (przerwany)
        *przerwany = przerwane;
    return wydrukowany;
}

QString WybierzPlikDoZapisu(const ParametryDialoguPliku &p)
{
    if (Obsluga().PlikDoZapisu)
        return Obsluga().PlikDoZapisu(p);
    QFileDialog d(nullptr, p.tytul, FolderDialogu(p), p.filtr);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    if (!p.rozszerzenie.isEmpty())
        d.setDefaultSuffix(p.rozszerzenie);
    if (!p.pytajONadpisanie)
        d.setOption(QFileDialog::DontConfirmOverwrite);
    if (!p.przyciskOK.isEmpty())
        d.setLabelText(QFileDialog::Accept, p.przyciskOK);
    if (!p.nazwa.isEmpty())
        d.selectFile(p.nazwa);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().constFirst();
}

QString WybierzPlikDoOtwarcia(const ParametryDialoguPliku &p)
{
    if (Obsluga().PlikDoOtwarcia)
        return Obsluga().PlikDoOtwarcia(p);
    QFileDialog d(nullptr, p.tytul, FolderDialogu(p), p.filtr);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    if (!p.przyciskOK.isEmpty())
        d.setLabelText(QFileDialog::Accept, p.przyciskOK);
    if (!p.nazwa.isEmpty())
        d.selectFile(p.nazwa);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().constFirst();
}
