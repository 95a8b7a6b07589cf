#include "Uslugi/Powloka.h"

#include "Ustawienia/Zmienne.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

ObslugaPowloki &Obsluga()
{
    static ObslugaPowloki obsluga;
    return obsluga;
}

QString FolderDialogu(const ParametryDialoguPliku &p)
{
    const QString folder = p.folder.isEmpty() ? FolderRoboczy : p.folder;
    return p.nazwa.isEmpty() ? folder : QDir(folder).filePath(p.nazwa);
}

} // namespace

ObslugaPowloki UstawObslugePowloki(ObslugaPowloki obsluga)
{
    ObslugaPowloki poprzednia = Obsluga();
    Obsluga() = std::move(obsluga);
    return poprzednia;
}

bool AdresDozwolony(const QUrl &adres)
{
    if (!adres.isValid())
        return false;
    const QString s = adres.scheme().toLower();
    return s == QLatin1String("file") || s == QLatin1String("http") || s == QLatin1String("https") ||
           s == QLatin1String("mailto");
}

bool OtworzAdres(const QUrl &adres)
{
    if (!AdresDozwolony(adres))
        return false;
    if (Obsluga().Otworz)
        return Obsluga().Otworz(adres);
    return QDesktopServices::openUrl(adres);
}

bool OtworzPlik(const QString &sciezka)
{
    if (sciezka.isEmpty() || !QFileInfo::exists(sciezka))
        return false;
    return OtworzAdres(QUrl::fromLocalFile(QFileInfo(sciezka).absoluteFilePath()));
}

bool DrukujPlik(const QString &sciezka)
{
    if (sciezka.isEmpty() || !QFileInfo(sciezka).isFile())
        return false;
    if (Obsluga().Drukuj)
        return Obsluga().Drukuj(sciezka);
    const QString plik = QFileInfo(sciezka).absoluteFilePath();
    if (plik.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
        return !lp.isEmpty() && QProcess::startDetached(lp, {plik});
    }
    QString soffice = SOfficeFilePath;
    if (soffice.isEmpty() || !QFileInfo(soffice).isExecutable())
        soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    return !soffice.isEmpty() && QProcess::startDetached(soffice, {QStringLiteral("--headless"), QStringLiteral("-p"), plik});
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
