/*
 * Builds the register grid's model on the generic row model with its own column design. Tekst maps
 * one WierszRejestru to a cell's text for each column. data() adds the settled flag as a check
 * box, the designed alignment, and the marking of a document whose rate is zero: bold red text,
 * with a separate font for the selected row. A row not yet read answers only RolaId.
 */
#include "Main/ModelRejestru.h"

#include "Ksiegowosc/Rozliczenia.h"
#include "Uslugi/Pieniadze.h"
#include "Uslugi/Typy.h"

#include <QColor>
#include <QFont>

namespace {

// Filled by Kolumna index into a vector sized to LiczbaKolumn, so a column left unassigned keeps a
// default KolumnaSiatki. No column here has a band, and only the two rate-difference columns carry
// the bold flag.
QVector<KolumnaSiatki> ProjektKolumn()
{
    const Qt::Alignment prawo = Qt::AlignRight;
    QVector<KolumnaSiatki> k(ModelRejestru::LiczbaKolumn);
    k[ModelRejestru::kNumer] = {QStringLiteral("NUMER"), QStringLiteral("Numer dokumentu"), {}, 139};
    k[ModelRejestru::kData] = {QStringLiteral("DATA"), QStringLiteral("Data"), {}, 80};
    k[ModelRejestru::kNetto] = {QStringLiteral("NETTO"), QStringLiteral("Wartość"), {}, 100, false, prawo};
    k[ModelRejestru::kKod] = {QStringLiteral("KOD"), QStringLiteral(" "), {}, 31};
    k[ModelRejestru::kKurs] = {QStringLiteral("KURS"), QStringLiteral("Kurs"), {}, 62, false, prawo};
    k[ModelRejestru::kWartoscPLN] = {QStringLiteral("WartoscPLN"), QStringLiteral("Wartość PLN"), {}, 100, false, prawo};
    k[ModelRejestru::ksRozliczone] = {QStringLiteral("sRozliczone"), QStringLiteral("Rozliczone"), {}, 107, false, prawo};
    k[ModelRejestru::kbRozliczone] = {QStringLiteral("bRozliczone"), QString(), {}, 24, false, Qt::AlignCenter};
    k[ModelRejestru::ksRoznicaDodatnia] = {QStringLiteral("sRoznicaDodatnia"), QStringLiteral("Różnica (+)"), {}, 95,
                                           false, prawo, true};
    k[ModelRejestru::ksRoznicaUjemna] = {QStringLiteral("sRoznicaUjemna"), QStringLiteral("Różnica (-)"), {}, 95,
                                         false, prawo, true};
    k[ModelRejestru::kGrupa] = {QStringLiteral("Grupa"), QStringLiteral("Grupa dok."), {}, 100};
    k[ModelRejestru::kTerminPlatnosci] = {QStringLiteral("TERMINPLATNOSCI"), QStringLiteral("Termin pł."), {}, 84,
                                          false, Qt::AlignHCenter};
    k[ModelRejestru::kDatyRozlicz] = {QStringLiteral("DATYROZLICZ"), QStringLiteral("Daty rozliczenia"), {}, 160};
    k[ModelRejestru::kNazwa1] = {QStringLiteral("NAZWA1"), QStringLiteral("Nazwa kontrahenta"), {}, 250};
    k[ModelRejestru::kNazwa2] = {QStringLiteral("NAZWA2"), QStringLiteral(" "), {}, 150, true};
    k[ModelRejestru::kMiejscowosc] = {QStringLiteral("MIEJSCOWOSC"), QStringLiteral("Miejscowość"), {}, 150};
    k[ModelRejestru::kKodPocztowy] = {QStringLiteral("KODPOCZTOWY"), QStringLiteral("Kod"), {}, 60};
    k[ModelRejestru::kUlica] = {QStringLiteral("ULICA"), QStringLiteral("Ulica"), {}, 150};
    k[ModelRejestru::kNumerDomu] = {QStringLiteral("NUMERDOMU"), QStringLiteral("Numer"), {}, 60};
    k[ModelRejestru::kNip] = {QStringLiteral("NIP"), QStringLiteral("NIP"), {}, 100};
    k[ModelRejestru::kTelefon] = {QStringLiteral("TELEFON"), QStringLiteral("Telefon"), {}, 120};
    k[ModelRejestru::kIdKontrahent] = {QStringLiteral("IDKONTRAHENT"), QStringLiteral("IDKONTRAHENT"), {}, 80, true, prawo};
    return k;
}

} // namespace

ModelRejestru::ModelRejestru(QObject *rodzic) : ModelWierszySiatki(ProjektKolumn(), rodzic)
{
    // what the header's menu calls the columns whose titles say nothing
    UstawOpis(ModelRejestru::kKod, QStringLiteral("Waluta"));
    UstawOpis(ModelRejestru::kbRozliczone, QStringLiteral("Rozliczony"));
    UstawOpis(ModelRejestru::kNazwa2, QStringLiteral("Nazwa kontrahenta (cd.)"));
    UstawOpis(ModelRejestru::kIdKontrahent, QStringLiteral("Identyfikator kontrahenta"));
}

// Static and reads only the row; a column outside the enum gives empty text. Amounts here go
// through KwotaNaTekst directly, without the bracketed negative form of the account grid.
QString ModelRejestru::Tekst(const WierszRejestru &w, int kolumna)
{
    switch (kolumna) {
    case kNumer: return w.NUMER;
    case kData: return TekstDatySiatki(w.DATA);
    case kNetto: return KwotaNaTekst(w.NETTO, 2, true);
    case kKod: return w.KOD;
    case kKurs: return KwotaNaTekst(w.KURS, 4, false);
    case kWartoscPLN:
        if (w.PozaZakresem)
            return TekstPozaZakresem();
        // PozaZakresem outranks JestWartoscPLN; a row without a PLN value shows blank.
        return w.JestWartoscPLN ? KwotaNaTekst(w.WartoscPLN, 2, true) : QString();
    case ksRozliczone: return sRozliczone(w);
    // Empty because the value is drawn as a check box from CheckStateRole.
    case kbRozliczone: return QString();
    case ksRoznicaDodatnia: return sRoznicaDodatnia(w);
    case ksRoznicaUjemna: return sRoznicaUjemna(w);
    case kGrupa: return w.Grupa;
    case kTerminPlatnosci: return TekstDatySiatki(w.TERMINPLATNOSCI);
    case kDatyRozlicz: return w.DATYROZLICZ;
    case kNazwa1: return w.NAZWA1;
    case kNazwa2: return w.NAZWA2;
    case kMiejscowosc: return w.MIEJSCOWOSC;
    case kKodPocztowy: return w.KODPOCZTOWY;
    case kUlica: return w.ULICA;
    case kNumerDomu: return w.NUMERDOMU;
    case kNip: return w.NIP;
    case kTelefon: return w.TELEFON;
    case kIdKontrahent: return QString::number(w.IDKONTRAHENT);
    default: return QString();
    }
}

QVariant ModelRejestru::data(const QModelIndex &indeks, int rola) const
{
    // a row not read yet (the view still coming in) shows empty cells
    const WierszRejestru *w = indeks.isValid() ? Wiersz(indeks.row()) : nullptr;
    if (!w)
        return (indeks.isValid() && rola == RolaId && indeks.row() < rowCount()) ? QVariant(IdWiersza(indeks.row()))
                                                                               : QVariant();
    const int k = indeks.column();
    // Computed once for every role: only a KURS of exactly 0 marks the document as rate-less.
    const bool bezKursu = w->KURS == 0;
    switch (rola) {
    case Qt::DisplayRole:
        return Tekst(*w, k);
    case Qt::CheckStateRole:
        if (k == kbRozliczone)
            return w->bRozliczone ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        return int(m_projekt.at(k).wyrownanie | Qt::AlignVCenter);
    case Qt::FontRole:
        // A rate-less row is bold in every column; other rows are bold only in the columns
        // designed bold.
        if (bezKursu || m_projekt.at(k).pogrubiona) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QVariant();
    case Qt::ForegroundRole:
        // a document without a rate: red bold (not while selected)
        return bezKursu ? QVariant(QColor(Qt::red)) : QVariant();
    // Font for the selected row: it keeps only the designed boldness, so a selected rate-less
    // document loses its row-wide bold, as it loses its red. Rows with a rate return nothing and
    // keep the normal font.
    case RolaCzcionkaZaznaczenia:
        if (bezKursu) {
            QFont f;
            f.setBold(m_projekt.at(k).pogrubiona);
            return f;
        }
        return QVariant();
    case RolaId:
        // The document id, the key the base template is given.
        return w->IDREJESTR;
    default:
        return QVariant();
    }
}
