/*
 * Builds the account grid's model on the generic row model. ProjektKolumn lays out each column's
 * name, title, band, width and alignment, indexed by the Kolumna enum. The constructor passes that
 * design to the base and names the columns whose titles say nothing. Tekst turns one
 * WierszRachunku into a cell's text for each column, and data() answers the view's roles from it,
 * adding check state, alignment, row colours by posting state and direction, and italic or bold
 * fonts. A row not yet read answers only its id.
 */
#include "Main/ModelRachunku.h"

#include "Ksiegowosc/Rozliczenia.h"
#include "Uslugi/Pieniadze.h"
#include "Uslugi/Typy.h"

#include <QColor>
#include <QFont>

#include <limits>

namespace {

// Red is taken from the low byte and blue from the third byte: 0x010203 gives red 3, green 2, blue
// 1, and any bits above the third byte are ignored.
QColor Bgr(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// The vector is sized to LiczbaKolumn and filled by enum index, so a column added to the enum but
// not assigned here keeps a default-constructed KolumnaSiatki. The third field names the header
// band: the two PLN value columns share one band and the two rate-difference columns share
// another.
QVector<KolumnaSiatki> ProjektKolumn()
{
    using M = ModelRachunku;
    const Qt::Alignment prawo = Qt::AlignRight;
    const QString pasmoPLN = QStringLiteral("Wartość PLN");
    const QString pasmoRoznic = QStringLiteral("Różnice kursowe");
    QVector<KolumnaSiatki> k(M::LiczbaKolumn);
    k[M::kbZaksiegowany] = {QStringLiteral("bZaksiegowany"), QStringLiteral("KS"), {}, 24, false, Qt::AlignCenter};
    k[M::kPozostalo] = {QStringLiteral("Pozostalo"), QStringLiteral("Wartość"), {}, 115, true, prawo};
    k[M::kIdRachunek] = {QStringLiteral("IDRACHUNEK"), QStringLiteral("IDRACHUNEK"), {}, 70, true, prawo};
    k[M::kIdRachunkiWal] = {QStringLiteral("IDRACHUNKIWAL"), QStringLiteral("IDRACHUNKIWAL"), {}, 70, true, prawo};
    k[M::kIdFirma] = {QStringLiteral("IDFIRMA"), QStringLiteral("IDFIRMA"), {}, 70, true, prawo};
    k[M::kIdKontrahent] = {QStringLiteral("IDKONTRAHENT"), QStringLiteral("IDKONTRAHENT"), {}, 70, true, prawo};
    k[M::kIdWaluta] = {QStringLiteral("IDWALUTA"), QStringLiteral("IDWALUTA"), {}, 70, true, prawo};
    k[M::kNumer] = {QStringLiteral("NUMER"), QStringLiteral("Oznaczenie operacji"), {}, 171};
    k[M::kData] = {QStringLiteral("DATA"), QStringLiteral("Data"), {}, 80};
    k[M::kDebet] = {QStringLiteral("DEBET"), QStringLiteral("Wpłata"), {}, 80, false, prawo};
    k[M::kCredit] = {QStringLiteral("CREDIT"), QStringLiteral("Wypłata"), {}, 80, false, prawo};
    k[M::kKurs] = {QStringLiteral("KURS"), QStringLiteral("Kurs waluty"), {}, 50, false, prawo};
    k[M::kJednostka] = {QStringLiteral("JEDNOSTKA"), QStringLiteral("JEDNOSTKA"), {}, 50, true, prawo};
    k[M::kWartoscPLN] = {QStringLiteral("WartoscPLN"), QStringLiteral("Wpłata"), pasmoPLN, 87, false, prawo};
    k[M::kWartoscPLNWyplata] = {QStringLiteral("WartoscPLNWyplata"), QStringLiteral("Wypłata"), pasmoPLN, 87, false, prawo};
    k[M::kIdRodzajeTabel] = {QStringLiteral("IDRODZAJETABEL"), QStringLiteral("IDRODZAJETABEL"), {}, 70, true, prawo};
    k[M::ksSaldo] = {QStringLiteral("sSaldo"), QStringLiteral("Saldo"), {}, 102, false, prawo};
    // The last flag is set here only on the two rate-difference columns; data() reads it as
    // pogrubiona to draw their text bold.
    k[M::ksRoznica] = {QStringLiteral("sRoznica"), QStringLiteral("FIFO"), pasmoRoznic, 80, false, prawo, true};
    k[M::ksRoznicaRAVG] = {QStringLiteral("sRoznicaRAVG"), QStringLiteral("AVG"), pasmoRoznic, 80, false, prawo, true};
    k[M::kNumerTabeli] = {QStringLiteral("NUMERTABELI"), QStringLiteral("NUMERTABELI"), {}, 120, true};
    k[M::kDataPrzeli] = {QStringLiteral("DATAPRZELI"), QStringLiteral("DATAPRZELI"), {}, 80, true};
    k[M::kZalokowany] = {QStringLiteral("ZALOKOWANY"), QStringLiteral("ZALOKOWANY"), {}, 30, true};
    k[M::kNazwa1] = {QStringLiteral("NAZWA1"), QStringLiteral("Kontrahent"), {}, 252};
    k[M::kOpis] = {QStringLiteral("OPIS"), QStringLiteral("Opis"), {}, 283};
    k[M::ksDebetRozlicz] = {QStringLiteral("sDebetRozlicz"), QStringLiteral("Wpłata FIFO-\nrozliczona"), {}, 71, true, prawo};
    k[M::kDebetRozlicz] = {QStringLiteral("DEBETROZLICZ"), QStringLiteral("Wpłata rozliczona\nDEBETROZLICZ"), {}, 110,
                           true, prawo};
    k[M::kCreditRozlicz] = {QStringLiteral("CREDITROZLICZ"), QStringLiteral("Wypłata rozliczona\nCREDITROZLICZ"), {},
                            110, true, prawo};
    k[M::kKontrahMt] = {QStringLiteral("KONTRAH_MT"), QStringLiteral("Kontrahent\nz MT 940"), {}, 150};
    return k;
}

// ",0.00;(,0.00); ": a negative amount in parentheses, zero blank.
QString KwotaWNawiasie(Money x)
{
    // Zero gives empty text, not a formatted zero, so a deposit row leaves its withdrawal cell
    // blank.
    if (x == 0)
        return QString();
    if (x == std::numeric_limits<Money>::min())
        return TekstPozaZakresem(); // the one value without a positive counterpart
    // Negation comes before formatting so the parentheses take the place of the minus sign: -5 is
    // formatted as 5 and then wrapped in ( and ).
    if (x < 0)
        return QLatin1Char('(') + KwotaNaTekst(-x, 2, true) + QLatin1Char(')');
    return KwotaNaTekst(x, 2, true);
}

} // namespace

// Fixed packed values read through Bgr; data() picks one of the three for each row's
// BackgroundRole.
QColor ModelRachunku::KolorWplaty() { return Bgr(16764874); }
QColor ModelRachunku::KolorWyplaty() { return Bgr(12189625); }
QColor ModelRachunku::KolorNiezaksiegowanej() { return Bgr(13559551); }

// The base receives the whole column design, which data() reads back through m_projekt for
// alignment and boldness.
ModelRachunku::ModelRachunku(QObject *rodzic) : ModelWierszySiatki(ProjektKolumn(), rodzic)
{
    // what the header's menu calls the columns whose titles say nothing
    UstawOpis(ModelRachunku::kIdRachunek, QStringLiteral("Identyfikator operacji"));
    UstawOpis(ModelRachunku::kIdRachunkiWal, QStringLiteral("Identyfikator rachunku"));
    UstawOpis(ModelRachunku::kIdFirma, QStringLiteral("Identyfikator firmy"));
    UstawOpis(ModelRachunku::kIdKontrahent, QStringLiteral("Identyfikator kontrahenta"));
    UstawOpis(ModelRachunku::kIdWaluta, QStringLiteral("Identyfikator waluty"));
    UstawOpis(ModelRachunku::kJednostka, QStringLiteral("Jednostka kursu"));
    UstawOpis(ModelRachunku::kIdRodzajeTabel, QStringLiteral("Identyfikator rodzaju tabeli"));
    UstawOpis(ModelRachunku::kNumerTabeli, QStringLiteral("Numer tabeli kursów"));
    UstawOpis(ModelRachunku::kDataPrzeli, QStringLiteral("Data przeliczenia kursu"));
    UstawOpis(ModelRachunku::kZalokowany, QStringLiteral("Blokada stanowiska"));
}

// Static and reads only the row; a column number outside the enum gives empty text.
QString ModelRachunku::Tekst(const WierszRachunku &w, int kolumna)
{
    switch (kolumna) {
    // The posting flag is drawn as a check box from CheckStateRole, so its cell has no text.
    case kbZaksiegowany: return QString();
    case kPozostalo:
        // what is left is known only of a posted deposit or withdrawal
        if (w.PozaZakresem)
            return TekstPozaZakresem();
        // Example: an unposted deposit of 100 shows nothing here, and a posted one shows
        // Pozostalo. The value goes through KwotaNaTekst directly, not through the bracketed form
        // used for the amounts.
        return (w.bZaksiegowany && (w.DEBET > 0 || w.CREDIT > 0)) ? KwotaNaTekst(w.Pozostalo, 2, true) : QString();
    case kIdRachunek: return QString::number(w.IDRACHUNEK);
    case kIdRachunkiWal: return QString::number(w.IDRACHUNKIWAL);
    case kIdFirma: return QString::number(w.IDFIRMA);
    case kIdKontrahent: return QString::number(w.IDKONTRAHENT);
    case kIdWaluta: return QString::number(w.IDWALUTA);
    case kNumer: return w.NUMER;
    case kData: return TekstDatySiatki(w.DATA);
    case kDebet: return KwotaWNawiasie(w.DEBET);
    case kCredit: return KwotaWNawiasie(w.CREDIT);
    // The rate gets four decimal places and KwotaNaTekst's last flag off, unlike the amounts.
    case kKurs: return KwotaNaTekst(w.KURS, 4, false);
    case kJednostka: return QString::number(w.JEDNOSTKA);
    case kWartoscPLN:
        if (w.PozaZakresem)
            return TekstPozaZakresem();
        // JestWartoscPLN separates a missing PLN value, shown blank, from a computed one; a
        // computed zero is blank as well through KwotaWNawiasie.
        return w.JestWartoscPLN ? KwotaWNawiasie(w.WartoscPLN) : QString();
    case kWartoscPLNWyplata:
        if (w.PozaZakresem)
            return TekstPozaZakresem();
        return w.JestWartoscPLN ? KwotaWNawiasie(w.WartoscPLNWyplata) : QString();
    case kIdRodzajeTabel: return QString::number(w.IDRODZAJETABEL);
    // The three derived columns are formatted by sSaldo, sRoznica and sRoznicaRAVG, each given the
    // whole row.
    case ksSaldo: return sSaldo(w);
    case ksRoznica: return sRoznica(w);
    case ksRoznicaRAVG: return sRoznicaRAVG(w);
    case kNumerTabeli: return w.NUMERTABELI;
    case kDataPrzeli: return TekstDatySiatki(w.DATAPRZELI);
    case kZalokowany: return w.ZALOKOWANY;
    case kNazwa1: return w.NAZWA1;
    case kOpis: return w.OPIS;
    case ksDebetRozlicz: return sDebetRozlicz(w);
    case kDebetRozlicz: return KwotaNaTekst(w.DEBETROZLICZ, 2, true);
    case kCreditRozlicz: return KwotaNaTekst(w.CREDITROZLICZ, 2, true);
    case kKontrahMt: return w.KONTRAH_MT;
    default: return QString();
    }
}

QVariant ModelRachunku::data(const QModelIndex &indeks, int rola) const
{
    // a row not read yet (the view still coming in) shows empty cells
    const WierszRachunku *w = indeks.isValid() ? Wiersz(indeks.row()) : nullptr;
    // RolaId still answers for an unread row inside rowCount, through IdWiersza, so the id of a
    // row is available before its data arrives; every other role gets an empty QVariant.
    if (!w)
        return (indeks.isValid() && rola == RolaId && indeks.row() < rowCount()) ? QVariant(IdWiersza(indeks.row()))
                                                                               : QVariant();
    const int k = indeks.column();
    switch (rola) {
    case Qt::DisplayRole:
        return Tekst(*w, k);
    case Qt::CheckStateRole:
        if (k == kbZaksiegowany)
            return w->bZaksiegowany ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        // Each column's designed horizontal alignment is combined with vertical centring.
        return int(m_projekt.at(k).wyrownanie | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // not on the selected row: the style draws the selection over it
        if (!w->bZaksiegowany)
            return KolorNiezaksiegowanej();
        // The order sets precedence: an unposted row always gets the unposted colour, and a posted
        // row with both amounts above zero takes the withdrawal colour. A posted row with neither
        // amount positive keeps the view's default background.
        if (w->CREDIT > 0)
            return KolorWyplaty();
        if (w->DEBET > 0)
            return KolorWplaty();
        return QVariant();
    case Qt::FontRole:
        // A font is returned only when italic or bold is needed, so other cells keep the view's
        // font; an unposted cell in a bold column gets both.
        if (!w->bZaksiegowany || m_projekt.at(k).pogrubiona) {
            QFont f;
            f.setItalic(!w->bZaksiegowany);
            f.setBold(m_projekt.at(k).pogrubiona);
            return f;
        }
        return QVariant();
    case RolaId:
        // The operation id, the same field the base template is keyed on.
        return w->IDRACHUNEK;
    default:
        return QVariant();
    }
}
