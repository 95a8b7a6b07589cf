#include "Importy/ImportJPKFA.h"

#include "Baza/Baza.h"
#include "Importy/TekstyImportu.h"
#include "Ksiegowosc/Zapisy.h"
#include "Ustawienia/Zmienne.h"
#include "Uslugi/Kalendarz.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Narzedzia.h"
#include "Uslugi/Pieniadze.h"
#include "Uslugi/Wyszukiwanie.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

namespace {

constexpr int SzerokoscNumeru = 30;
constexpr int SzerokoscNazwy = 40;
constexpr int SzerokoscNIP = 20;
// The largest rate the KURS domain holds.
constexpr Money NajwiekszyKurs = 2147483647;
const QString TytulPytaniaKontrahenta = QStringLiteral("Import dokumentów z JPK FA");
const QString BrakTabeli = QStringLiteral("brak, wyliczone z wartości VAT");
// The JPK_FA schemas nest at most four levels from the root (JPK/Podmiot1/AdresPodmiotu/
// KodKraju, JPK/Zamowienie/ZamowienieWiersz/P_2AZ); a file nesting deeper than twice that is
// not a JPK_FA file.
constexpr int NajwiekszaGlebokosc = 8;
// Lengths of the texts of the file that a message quotes.
constexpr int DlugoscCytatu = 40;
constexpr int DlugoscNumeruWKomunikacie = 60;
constexpr int DlugoscNazwyWKomunikacie = 200;

QString Cytat(const QString &t) { return SkrocDoKomunikatu(t, DlugoscCytatu); }

QString Pole(const ElementJPK &e, const QString &nazwa)
{
    return e.Pole(nazwa);
}

bool Jest(const ElementJPK &e, const QString &nazwa)
{
    return e.Jest(nazwa);
}

// "YYYY-MM-DD" (blanks around allowed); false for anything else or a day that does not exist.
bool CzytajDate(const QString &tekst, QDate &data)
{
    const QString t = tekst.trimmed();
    data = QDate();
    if (t.size() != 10 || t[4] != u'-' || t[7] != u'-')
        return false;
    int c[8], j = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (t[i] < u'0' || t[i] > u'9')
            return false;
        c[j++] = t[i].unicode() - u'0';
    }
    data = QDate(c[0] * 1000 + c[1] * 100 + c[2] * 10 + c[3], c[4] * 10 + c[5], c[6] * 10 + c[7]);
    return data.isValid();
}

// A contractor's key for the contractors met in this run: the ten digits of a Polish tax
// number (with "PL", hyphens and blanks removed), any other number as written.
QString KluczNIPRunu(const QString &nip)
{
    QString t = nip.toUpper();
    t.remove(u'-');
    t.remove(u' ');
    if (t.startsWith(QLatin1String("PL")))
        t = t.mid(2);
    bool cyfry = t.size() == 10;
    for (QChar z : t)
        cyfry = cyfry && z >= u'0' && z <= u'9';
    return cyfry ? t : nip.trimmed();
}

struct KursDokumentu
{
    bool znaleziony = false;
    Money kurs = 0;
    int jednostka = 1;
    QString numerTabeli;
};

class Import
{
public:
    Import(Transakcja &tr, int tryb, int idFirma) : tr(tr), tryb(tryb), idFirma(idFirma) {}

    // `widok`: the register view whose documents the duplicate question covers.
    void Przygotuj(const ParametryRejestru &widok)
    {
        ins = std::make_unique<Zapytanie>(tr, QStringLiteral(
            "INSERT INTO REJESTR (STATUS, IDFIRMA, NUMER, DATA, TERMINPLATNOSCI, DATAPRZELI, NETTO, ROZLICZONE, "
            "KURS, JEDNOSTKA, NUMERTABELI, IDWALUTA, IDKONTRAHENT, IDRODZAJETABEL, IDGRUPA, ROZNICADODATNIA, "
            "ROZNICAUJEMNA) VALUES (0, :IDFIRMA, :NUMER, :DATA, :DATA, :DATAPRZELI, :NETTO, 0, :KURS, :JEDNOSTKA, "
            ":NUMERTABELI, :IDWALUTA, :IDKONTRAHENT, :IDRODZAJETABEL, NULL, 0, 0) RETURNING IDREJESTR"));
        insKontrahent = std::make_unique<Zapytanie>(tr, QStringLiteral(
            "INSERT INTO KONTRAHENT (NAZWA1, NAZWA2, NIP, IDFIRMA) VALUES (:NAZWA1, :NAZWA2, :NIP, :IDFIRMA) "
            "RETURNING IDKONTRAHENT"));
        kursQ = std::make_unique<Zapytanie>(tr, QStringLiteral(
            "SELECT T.NUMER, K.KURS, K.JEDNOSTKA FROM TABELA T LEFT JOIN KURS K ON K.IDTABELA = T.IDTABELA "
            "AND K.IDWALUTA = :WALUTA WHERE T.IDRODZAJETABEL = :RODZAJ AND T.DATA = :DATA"));
        // the numbers the view lists, as this transaction sees them; the documents of this run
        // that the view lists join them as they are written, so a number is found exactly as
        // the view's statement in this transaction would find it
        zakres = widok;
        zakres.status = 0;
        zakres.idFirma = idFirma;
        Zapytanie q(tr, QString());
        PrzygotujNumeryRejestru(q, zakres);
        q.Otworz();
        for (bool jest = !q.Eof(); jest; jest = q.Nastepny())
            numery.insert(q.Tekst(0).trimmed());
        q.Zamknij();
    }

    void Faktura(const ElementJPK &f);

    WynikImportuJPKFA wynik;

private:
    void Pomin(const QString &numer, const QString &powod)
    {
        KomunikatBlad(QStringLiteral("Faktura nr ")
                      + (numer.isEmpty() ? QStringLiteral("(bez numeru)") : SkrocDoKomunikatu(numer, DlugoscNumeruWKomunikacie))
                      + QStringLiteral(": ") + powod + QStringLiteral("\r\nFaktura zostanie pominięta."));
    }
    int Waluta(const QString &kod)
    {
        auto it = waluty.constFind(kod);
        if (it == waluty.constEnd())
            it = waluty.insert(kod, WalutaWgKodu(kod));
        return *it;
    }
    int Jednostka(int idWaluty)
    {
        auto it = jednostki.constFind(idWaluty);
        if (it == jednostki.constEnd())
            it = jednostki.insert(idWaluty, JednostkaWaluty(idWaluty));
        return *it;
    }
    KursDokumentu KursZTabeli(const QDate &data, int idWaluty)
    {
        const QString klucz = data.toString(Qt::ISODate) + QLatin1Char('/') + QString::number(idWaluty);
        const auto it = kursy.constFind(klucz);
        if (it != kursy.constEnd())
            return *it;
        KursDokumentu k;
        kursQ->UstawInt(QStringLiteral("WALUTA"), idWaluty);
        kursQ->UstawInt(QStringLiteral("RODZAJ"), JPKFAIDRodzajeTabel);
        kursQ->UstawDate(QStringLiteral("DATA"), data);
        kursQ->Otworz();
        if (!kursQ->Eof() && kursQ->Kwota(1) != 0) {
            k.znaleziony = true;
            k.kurs = kursQ->Kwota(1);
            k.jednostka = kursQ->Int(2);
            k.numerTabeli = kursQ->Tekst(0).trimmed();
        }
        kursQ->Zamknij();
        kursy.insert(klucz, k);
        return k;
    }

    Transakcja &tr;
    int tryb;
    int idFirma;
    ParametryRejestru zakres;
    std::unique_ptr<Zapytanie> ins, insKontrahent, kursQ;
    QSet<QString> numery;
    QHash<QString, int> waluty;
    QHash<int, int> jednostki;
    QHash<QString, KursDokumentu> kursy;
    // contractors found or added in this run (those added are not yet visible to the lookups)
    QHash<QString, int> kontrahenciNIP;    // by KluczNIPRunu
    QHash<QString, int> kontrahenciNazwy;  // by NAZWA1
};

void Import::Faktura(const ElementJPK &f)
{
    // currency: PLN and invoices without one are not foreign-currency invoices
    const QString kod = Pole(f, QStringLiteral("KodWaluty")).trimmed();
    if (kod.isEmpty() || kod == QLatin1String("PLN"))
        return;
    bool importowac = true;
    // texts as the WIN1250 columns hold them, before they are cut to their widths
    const QString numer = DoWin1250(Pole(f, QStringLiteral("P_2A")));
    const int idWaluty = Waluta(kod);
    if (idWaluty <= 0) {
        Pomin(numer.trimmed(), QStringLiteral("waluta ") + Cytat(kod) + QStringLiteral(" nie występuje w słowniku walut."));
        return;
    }
    const int jednostka = Jednostka(idWaluty);

    if (!Jest(f, QStringLiteral("P_2A"))) {
        KomunikatBlad(QStringLiteral("Brak nameru dokumentu - zostanie pominięty."));
        importowac = false;
    }
    const QString nazwaFaktury = numer.trimmed();

    // dates
    QDate data, dataUslugi;
    if (!Jest(f, QStringLiteral("P_1"))) {
        Pomin(nazwaFaktury, QStringLiteral("brak daty wystawienia (P_1)."));
        return;
    }
    if (!CzytajDate(Pole(f, QStringLiteral("P_1")), data)) {
        Pomin(nazwaFaktury, QStringLiteral("nieprawidłowa data wystawienia (P_1) \"") + Cytat(Pole(f, QStringLiteral("P_1")))
                                + QStringLiteral("\"."));
        return;
    }
    DomyslnaDataDokumentu = data;
    const QString nazwaNabywcy = DoWin1250(Pole(f, QStringLiteral("P_3A"))).trimmed();
    if (Jest(f, QStringLiteral("P_6"))) {
        if (!CzytajDate(Pole(f, QStringLiteral("P_6")), dataUslugi)) {
            Pomin(nazwaFaktury, QStringLiteral("nieprawidłowa data dostawy (P_6) \"") + Cytat(Pole(f, QStringLiteral("P_6")))
                                    + QStringLiteral("\"."));
            return;
        }
    } else {
        dataUslugi = data;
    }

    // sums; the rate's denominator is the VAT of the rates that have their PLN counterpart
    static const QList<QStringList> NazwyKwot = [] {
        QList<QStringList> l;
        for (int n = 1; n <= 7; ++n)
            l.append({QStringLiteral("P_13_%1").arg(n), QStringLiteral("P_14_%1").arg(n),
                      QStringLiteral("P_14_%1W").arg(n)});
        return l;
    }();
    // every sum is checked: one that does not fit an amount skips the invoice, as an amount that
    // cannot be read does
    const KontekstKwot kontekst(QStringLiteral("faktura nr ") + SkrocDoKomunikatu(nazwaFaktury, DlugoscNumeruWKomunikacie));
    Money netto = 0, vat = 0, vatPLN = 0, vatZPLN = 0, wartosc = 0;
    const QString *suma = nullptr;
    static const QString SumaNetto = QStringLiteral("suma kwot netto (P_13)");
    static const QString SumaVAT = QStringLiteral("suma kwot VAT (P_14)");
    static const QString SumaVATPLN = QStringLiteral("suma kwot VAT w złotych (P_14_W)");
    static const QString SumaBrutto = QStringLiteral("suma netto i VAT");
    try {
        for (const QStringList &nazwy : NazwyKwot) {
            Money kwoty[3] = {0, 0, 0};
            for (int i = 0; i < 3; ++i) {
                if (!Jest(f, nazwy[i]))
                    continue;
                if (!TekstNaKwoteCztery(Pole(f, nazwy[i]), u'.', &kwoty[i])) {
                    Pomin(nazwaFaktury, QStringLiteral("nieprawidłowa kwota ") + nazwy[i] + QStringLiteral(" \"")
                                            + Cytat(Pole(f, nazwy[i])) + QStringLiteral("\"."));
                    return;
                }
            }
            suma = &SumaNetto;
            netto = SumaKwot(netto, kwoty[0]);
            suma = &SumaVAT;
            vat = SumaKwot(vat, kwoty[1]);
            if (Jest(f, nazwy[2])) {
                suma = &SumaVATPLN;
                vatPLN = SumaKwot(vatPLN, kwoty[2]);
                suma = &SumaVAT;
                vatZPLN = SumaKwot(vatZPLN, kwoty[1]);
            }
        }
        suma = &SumaBrutto;
        wartosc = tryb == ImportBrutto ? SumaKwot(netto, vat) : netto;
    } catch (const PrzepelnienieKwoty &) {
        Pomin(nazwaFaktury, *suma + QStringLiteral(" przekracza zakres kwot, jakie program może zapisać."));
        return;
    }
    Money kurs = 0;
    bool kursPoza = false;
    if (vatZPLN != 0) {
        try {
            kurs = IlorazCztery(__int128(jednostka) * vatPLN * SkalaKwoty, vatZPLN);
        } catch (const PrzepelnienieKwoty &) {
            kursPoza = true;
        }
    }
    if (kursPoza || kurs > NajwiekszyKurs || kurs < 0) {
        KomunikatOstrzezenie(QStringLiteral("Faktura nr ") + SkrocDoKomunikatu(nazwaFaktury, DlugoscNumeruWKomunikacie)
                             + QStringLiteral(": kurs wyliczony z wartości VAT jest poza zakresem - dokument "
                                              "otrzyma kurs 0."));
        kurs = 0;
    }

    // the buyer
    const QString nip = DoWin1250(Pole(f, QStringLiteral("P_5B"))).trimmed();
    const PodzialNazwy podzial = PodzielNazwe(nazwaNabywcy);
    int idKontrahenta;
    if (!nip.isEmpty()) {
        idKontrahenta = kontrahenciNIP.value(KluczNIPRunu(nip), 0);
        if (idKontrahenta == 0) {
            idKontrahenta = KontrahentWgNIP(nip);
            if (idKontrahenta > 0)
                kontrahenciNIP.insert(KluczNIPRunu(nip), idKontrahenta);
        }
    } else {
        idKontrahenta = kontrahenciNazwy.value(podzial.linia1, 0);
        if (idKontrahenta == 0) {
            idKontrahenta = KontrahentWgNazwy(podzial.linia1);
            if (idKontrahenta > 0)
                kontrahenciNazwy.insert(podzial.linia1, idKontrahenta);
        }
    }
    if (idKontrahenta == 0) {
        Pomin(nazwaFaktury, QStringLiteral("brak nabywcy (nazwy i numeru NIP)."));
        return;
    }
    if (idKontrahenta == -1) {
        const QString pytanie = QStringLiteral("W bazie danych nie ma jeszcze kontrahenta o nazwie: \r\n")
                                + SkrocDoKomunikatu(nazwaNabywcy, DlugoscNazwyWKomunikacie)
                                + QStringLiteral("\r\n\r\nCzy dodać do bazy danych ww. kontrahenta oraz dokument nr ")
                                + SkrocDoKomunikatu(numer, DlugoscNumeruWKomunikacie) + QStringLiteral(" ?");
        if (KomunikatPytanie(pytanie, TytulPytaniaKontrahenta) != KomunikatIdTak) {
            return;
        }
        insKontrahent->UstawTekst(QStringLiteral("NAZWA1"), podzial.linia1.left(SzerokoscNazwy));
        insKontrahent->UstawTekst(QStringLiteral("NAZWA2"), podzial.linia2.left(SzerokoscNazwy));
        insKontrahent->UstawTekst(QStringLiteral("NIP"), nip.left(SzerokoscNIP));
        insKontrahent->UstawInt(QStringLiteral("IDFIRMA"), idFirma);
        insKontrahent->Wykonaj();
        idKontrahenta = insKontrahent->Int(0);
        ++wynik.kontrahenci;
        if (idKontrahenta <= 0) {
            KomunikatBlad(QStringLiteral("Błąd przy rejestracji kontrahenta. Dokument nie zostanie zapisany."));
            return;
        }
        if (!nip.isEmpty())
            kontrahenciNIP.insert(KluczNIPRunu(nip), idKontrahenta);
        else
            kontrahenciNazwy.insert(podzial.linia1, idKontrahenta);
    }
    if (!importowac)
        return;

    // a number the register view lists (as it is stored: cut to its column, read trimmed)
    const QString numerDokumentu = numer.left(SzerokoscNumeru).trimmed();
    if (numery.contains(numerDokumentu)) {
        const QString pytanie = QStringLiteral("Dokument o numerze ") + SkrocDoKomunikatu(numer, DlugoscNumeruWKomunikacie)
                                + QStringLiteral(" jest już wprowadzony.\r\nCzy importować ponownie?");
        if (KomunikatPytanieNie(pytanie) != KomunikatIdTak)
            return;
    }

    // the documents
    QDate dataKursu = data;
    if (UstawDateWalutyJPKFA)
        dataKursu = PoprzedniDzienRoboczy(data);
    if (UstawDateWalutyToDataUslugiJPKFA)
        dataKursu = PoprzedniDzienRoboczy(dataUslugi);
    int jednostkaDokumentu = jednostka;
    QString numerTabeli;
    if (JPKFAPobierzKursWaluty) {
        numerTabeli = BrakTabeli;
        const KursDokumentu k = KursZTabeli(dataKursu, idWaluty);
        if (k.znaleziony) {
            kurs = k.kurs;
            jednostkaDokumentu = k.jednostka;
            numerTabeli = k.numerTabeli;
        }
    }
    auto zapisz = [&](Money kwota) {
        ins->UstawInt(QStringLiteral("IDFIRMA"), idFirma);
        ins->UstawTekst(QStringLiteral("NUMER"), numer.left(SzerokoscNumeru));
        ins->UstawDate(QStringLiteral("DATA"), data);
        ins->UstawDate(QStringLiteral("DATAPRZELI"), dataKursu);
        ins->UstawKwote(QStringLiteral("NETTO"), kwota);
        ins->UstawKurs(QStringLiteral("KURS"), kurs);
        ins->UstawInt(QStringLiteral("JEDNOSTKA"), jednostkaDokumentu);
        ins->UstawTekst(QStringLiteral("NUMERTABELI"), numerTabeli);
        ins->UstawInt(QStringLiteral("IDWALUTA"), idWaluty);
        ins->UstawInt(QStringLiteral("IDKONTRAHENT"), idKontrahenta);
        if (JPKFAPobierzKursWaluty)
            ins->UstawInt(QStringLiteral("IDRODZAJETABEL"), JPKFAIDRodzajeTabel);
        else
            ins->UstawNull(QStringLiteral("IDRODZAJETABEL"));
        ins->Wykonaj();
        wynik.ostatniDokument = ins->Int(0);
        ++wynik.dokumenty;
    };
    zapisz(wartosc);
    if (tryb == ImportOddzielnie && vat != 0)
        zapisz(vat);
    if (RejestrObejmuje(zakres, 0, idFirma, data, 0))
        numery.insert(numerDokumentu);
    ++wynik.faktury;
}

} // namespace

bool ElementJPK::Jest(QStringView pole) const
{
    for (const auto &p : pola)
        if (p.first == pole)
            return true;
    return false;
}

QString ElementJPK::Pole(QStringView pole) const
{
    for (const auto &p : pola)
        if (p.first == pole)
            return p.second;
    return {};
}

bool CzytajJPKFA(const QString &plik, QList<ElementJPK> &elementy, QString &blad, QString *szczegoly)
{
    elementy.clear();
    if (szczegoly)
        szczegoly->clear();
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly)) {
        blad = QStringLiteral("nie można otworzyć pliku.");
        if (szczegoly)
            *szczegoly = f.errorString();
        return false;
    }
    // A flat walk over the tokens: the depth is counted, never recursed into, so no file can
    // exhaust the stack; a field's text is gathered with the text of any elements inside it.
    QXmlStreamReader r(&f);
    int glebokosc = 0;
    qsizetype biezacy = -1;      // the invoice or header being read
    bool wPolu = false;          // inside one of its fields
    QString nazwaPola, tekstPola;
    bool zaGleboko = false;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++glebokosc > NajwiekszaGlebokosc) {
                zaGleboko = true;
                break;
            }
            if (glebokosc == 2) {
                // only the header and the invoices are read; other parts are passed over
                elementy.append(ElementJPK{r.name().toString(), {}});
                const bool czytany = r.name() == QLatin1String("Faktura") || r.name() == QLatin1String("Naglowek");
                biezacy = czytany ? elementy.size() - 1 : -1;
            } else if (glebokosc == 3 && biezacy >= 0) {
                wPolu = true;
                nazwaPola = r.name().toString();
                tekstPola.clear();
            }
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (wPolu)
                tekstPola += r.text();
            break;
        case QXmlStreamReader::EndElement:
            if (glebokosc == 3 && wPolu) {
                wPolu = false;
                ElementJPK &e = elementy[biezacy];
                if (!tekstPola.trimmed().isEmpty() && !e.Jest(nazwaPola))
                    e.pola.append({nazwaPola, tekstPola});
            } else if (glebokosc == 2) {
                biezacy = -1;
            }
            --glebokosc;
            break;
        default:
            break;
        }
        if (zaGleboko)
            break;
    }
    const QString miejsce = QStringLiteral(" (wiersz %1, kolumna %2)").arg(r.lineNumber()).arg(r.columnNumber());
    if (zaGleboko) {
        blad = QStringLiteral("elementy zagnieżdżone głębiej, niż pozwala struktura JPK FA") + miejsce
               + QLatin1Char('.');
        elementy.clear();
        return false;
    }
    if (r.hasError()) {
        if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            blad = QStringLiteral("plik jest pusty lub urywa się przed końcem dokumentu XML");
        else
            blad = QStringLiteral("plik nie jest poprawnym dokumentem XML");
        blad += miejsce + QLatin1Char('.');
        if (szczegoly)
            *szczegoly = r.errorString();
        elementy.clear();
        return false;
    }
    return true;
}

bool MoznaImportowacJPKFA(bool widokRoczny)
{
    if (widokRoczny) {
        KomunikatBlad(QStringLiteral("Funkcja dostępna jest wyłącznie w widoku miesięcznym!"));
        return false;
    }
    return true;
}

WynikImportuJPKFA ImportujJPKFA(const QString &plik, int tryb, const ParametryRejestru &widok,
                                const PostepImportu &postep, Baza *baza)
{
    WynikImportuJPKFA wynik;
    QList<ElementJPK> elementy;
    QString blad, szczegoly;
    if (!CzytajJPKFA(plik, elementy, blad, &szczegoly)) {
        KomunikatBlad(QStringLiteral("Nie można odczytać pliku JPK FA: ") + blad
                      + QStringLiteral(" Nie zaimportowano żadnego dokumentu.") + SzczegolyBledu(szczegoly));
        KomunikatInformacja(QStringLiteral("Procedura zakończona."));
        return wynik;
    }
    try {
        Transakcja tr(baza ? *baza : BazaDanych());
        Import imp(tr, tryb, widok.idFirma);
        imp.Przygotuj(widok);
        QDate od = DataZerowa(), do_ = DataZerowa();
        const int miesiac = MiesiacDaty(widok.data);
        const int wszystkie = int(elementy.size());
        if (postep)
            postep(0, wszystkie);
        for (int i = 0; i < wszystkie; ++i) {
            const ElementJPK &e = elementy[i];
            if (e.nazwa == QLatin1String("Naglowek")) {
                bool ok = true;
                od = e.Jest(u"DataOd") ? TekstNaDate(e.Pole(u"DataOd"), &ok) : DataZerowa();
                do_ = e.Jest(u"DataDo") ? TekstNaDate(e.Pole(u"DataDo"), &ok) : DataZerowa();
            }
            if (MiesiacDaty(od) != miesiac && MiesiacDaty(do_) != miesiac) {
                KomunikatBlad(QStringLiteral("Zakres dat wybranego pliku JPK FA jest\r\nz poza wybranego miesiąca -> ")
                              + NazwaMiesiacaDopelniacz(widok.data));
                break;
            }
            if (e.nazwa == QLatin1String("Faktura"))
                imp.Faktura(e);
            if (postep && ((i + 1) % 50 == 0 || i + 1 == wszystkie))
                postep(i + 1, wszystkie);
        }
        tr.Commit();
        wynik = imp.wynik;
        wynik.zapisano = true;
    } catch (const BladBazy &b) {
        wynik = WynikImportuJPKFA();
        KomunikatBlad(QStringLiteral("Import JPK FA przerwany błędem zapisu w bazie danych. Nie zaimportowano żadnego "
                                     "dokumentu.")
                      + SzczegolyBledu(b.komunikat()));
    }
    KomunikatInformacja(QStringLiteral("Procedura zakończona."));
    return wynik;
}

WynikImportuJPKFA ImportujJPKFA(const QString &plik, int tryb, const QDate &dataWidoku, int idFirma,
                                const PostepImportu &postep, Baza *baza)
{
    ParametryRejestru widok;
    widok.status = 0;
    widok.data = dataWidoku;
    widok.idFirma = idFirma;
    return ImportujJPKFA(plik, tryb, widok, postep, baza);
}
