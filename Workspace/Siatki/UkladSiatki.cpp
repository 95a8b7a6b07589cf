/*
 * Reads, writes, applies and captures a grid's column layout, keyed by field name.
 * CzytajUkladSiatki walks the raw text of the INI section itself, and ZapiszUkladSiatki writes one
 * key per field in order of position. ZastosujUkladSiatki first resets the grid to its design
 * through UstawProjektSiatki, then reorders by the saved positions and applies the saved widths
 * and visibility. UkladWidoku builds the same map from the header's current state, so its result
 * can go straight to ZapiszUkladSiatki.
 */
#include "Siatki/UkladSiatki.h"

#include "Siatki/NaglowekSiatki.h"
#include "Ustawienia/PlikIni.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

UkladSiatki CzytajUkladSiatki(const QString &plik, const QString &sekcja)
{
    UkladSiatki uklad;
    const PlikIni ini(plik);
    if (!ini.istnieje())
        return uklad;
    // the reader answers single keys: the section's lines are walked here (field names are ASCII)
    const QByteArray tresc = ini.tresc();
    bool wSekcji = false;
    for (QByteArray linia : tresc.split('\n')) {
        linia = linia.trimmed();
        if (linia.startsWith('[') && linia.endsWith(']')) {
            // Section names are trimmed and compared without case; the lines after a matching
            // header count until the next header, and so do those of any later section with the
            // same name.
            wSekcji = QString::fromLatin1(linia.mid(1, linia.size() - 2)).trimmed().compare(sekcja, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!wSekcji)
            continue;
        const int rowne = linia.indexOf('=');
        // Skips lines without '=' and lines whose key would be empty.
        if (rowne <= 0)
            continue;
        const QString klucz = QString::fromLatin1(linia.left(rowne)).trimmed();
        const QList<QByteArray> pola = linia.mid(rowne + 1).trimmed().split(',');
        // The value must be exactly three comma-separated integers, e.g. "0,139,1"; a non-number,
        // or a negative position or width, drops the line.
        if (pola.size() != 3)
            continue;
        bool ok1 = false, ok2 = false, ok3 = false;
        UkladKolumny k;
        k.pozycja = pola.at(0).trimmed().toInt(&ok1);
        k.szerokosc = pola.at(1).trimmed().toInt(&ok2);
        const int widoczna = pola.at(2).trimmed().toInt(&ok3);
        if (!ok1 || !ok2 || !ok3 || k.pozycja < 0 || k.szerokosc < 0)
            continue;
        k.widoczna = widoczna != 0;
        // A repeated key replaces the earlier one, so the last line wins.
        uklad.insert(klucz, k);
    }
    return uklad;
}

bool ZapiszUkladSiatki(const QString &plik, const QString &sekcja, const UkladSiatki &uklad)
{
    PlikIni ini(plik);
    QStringList klucze = uklad.keys();
    // Keys are written in visual order; keys that share a position have no fixed order.
    std::sort(klucze.begin(), klucze.end(), [&uklad](const QString &a, const QString &b) {
        return uklad.value(a).pozycja < uklad.value(b).pozycja;
    });
    for (const QString &klucz : klucze) {
        const UkladKolumny &k = uklad.value(klucz);
        ini.zapiszTekst(sekcja, klucz,
                        QStringLiteral("%1,%2,%3").arg(k.pozycja).arg(k.szerokosc).arg(k.widoczna ? 1 : 0));
    }
    return ini.zapisz();
}

// The designed widths are for a small system font; a wider font widens them alike.
double SkalaSzerokosci(const QTableView *siatka)
{
    // digits of 6 pixels and capitals such as "EUR" in 20 pixels in that font
    const QFontMetricsF miara(siatka->font());
    const double cyfra = miara.horizontalAdvance(QLatin1Char('0')) / 6.0;
    const double litery = miara.horizontalAdvance(QStringLiteral("EUR")) / 20.0;
    // Example: if '0' is 7.2 pixels wide the digit ratio is 1.2, and if "EUR" takes 22 pixels the
    // letter ratio is 1.1, so the scale is 1.2; a font narrower than the design gives 1.0.
    return std::max({1.0, cyfra, litery});
}

void UstawProjektSiatki(QTableView *siatka, const ModelSiatki *model)
{
    const double skala = SkalaSzerokosci(siatka);
    QHeaderView *h = siatka->horizontalHeader();
    // Ascending order matters: visual places 0..l-1 already hold logical columns 0..l-1, so moving
    // column l to place l never disturbs them, and the loop ends with visual equal to logical.
    for (int l = 0; l < model->columnCount(); ++l) {
        const int v = h->visualIndex(l);
        if (v != l)
            h->moveSection(v, l);
    }
    for (int l = 0; l < model->columnCount(); ++l) {
        const KolumnaSiatki &k = model->Projekt().at(l);
        // Rounded to the nearest pixel: a designed 80 at scale 1.2 gives 96.
        siatka->setColumnWidth(l, int(k.szerokosc * skala + 0.5));
        siatka->setColumnHidden(l, k.ukryta);
    }
}

void ZastosujUkladSiatki(QTableView *siatka, const ModelSiatki *model, const UkladSiatki &uklad)
{
    UstawProjektSiatki(siatka, model);
    const int n = model->columnCount();
    QVector<int> kolejnosc(n);
    for (int l = 0; l < n; ++l)
        kolejnosc[l] = l;
    // a saved position counts before the designed one at the same place
    const auto klucz = [&](int l) {
        const auto it = uklad.constFind(model->Projekt().at(l).pole);
        return it != uklad.constEnd() ? 2 * it->pozycja : 2 * l + 1;
    };
    std::stable_sort(kolejnosc.begin(), kolejnosc.end(), [&](int a, int b) { return klucz(a) < klucz(b); });
    QHeaderView *h = siatka->horizontalHeader();
    // Fills visual places from the left, each move taking the column meant for place v from
    // wherever it is now.
    for (int v = 0; v < n; ++v)
        h->moveSection(h->visualIndex(kolejnosc.at(v)), v);
    for (int l = 0; l < n; ++l) {
        const auto it = uklad.constFind(model->Projekt().at(l).pole);
        if (it == uklad.constEnd())
            continue;
        // A saved width of 0 keeps the scaled designed width set by UstawProjektSiatki.
        if (it->szerokosc > 0)
            siatka->setColumnWidth(l, it->szerokosc);
        siatka->setColumnHidden(l, !it->widoczna);
    }
}

UkladSiatki UkladWidoku(const QTableView *siatka, const ModelSiatki *model)
{
    UkladSiatki uklad;
    const QHeaderView *h = siatka->horizontalHeader();
    for (int l = 0; l < model->columnCount(); ++l) {
        UkladKolumny k;
        k.pozycja = h->visualIndex(l);
        k.widoczna = !siatka->isColumnHidden(l);
        // a hidden section reports no width: keep the one it had
        k.szerokosc = k.widoczna ? siatka->columnWidth(l)
                                 : int(model->Projekt().at(l).szerokosc * SkalaSzerokosci(siatka) + 0.5);
        uklad.insert(model->Projekt().at(l).pole, k);
    }
    return uklad;
}
