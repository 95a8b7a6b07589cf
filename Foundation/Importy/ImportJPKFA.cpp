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

#include <QSet>

#include <functional>

namespace {

constexpr int SzerokoscNumeru = 30;
constexpr int SzerokoscNazwy = 40;
constexpr int SzerokoscNIP = 20;
// The largest rate the KURS domain holds.
constexpr Money NajwiekszyKurs = 2147483647;
const QString TytulPytaniaKontrahenta = QStringLiteral("Import dokumentów z JPK FA");
const QString BrakTabeli = QStringLiteral("brak, wyliczone z wartości VAT");
// Lengths of the texts of the file that a message quotes.
constexpr int DlugoscCytatu = 40;
constexpr int DlugoscNumeruWKomunikacie = 60;
constexpr int DlugoscNazwyWKomunikacie = 200;

QString Cytat(const QString &t) { return SkrocDoKomunikatu(t, DlugoscCytatu); }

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

// The key of a contractor's name as KontrahentWgNazwy compares it: its first 40 characters,
// trailing blanks left out.
QString KluczNazwy(const QString &nazwa)
{
    QString t = nazwa.left(SzerokoscNazwy);
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == u' ')
        --n;
    t.truncate(n);
    return t;
}

// The local name of an amount field.
QString NazwaKwoty(int pole)
{
    if (pole >= PoleP_14_1W)
        return QStringLiteral("P_14_%1W").arg(pole - PoleP_14_1W + 1);
    if (pole >= PoleP_14_1)
        return QStringLiteral("P_14_%1").arg(pole - PoleP_14_1 + 1);
    return QStringLiteral("P_13_%1").arg(pole - PoleP_13_1 + 1);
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
        // the company's contractors, as this transaction sees them, by the keys of the lookups
        // KontrahentWgNIP and KontrahentWgNazwy (of several, the lowest id): one reading in
        // place of a search of the table for every buyer; the contractors this run adds join them
        Zapytanie k(tr, QStringLiteral("SELECT IDKONTRAHENT, NIP, NAZWA1 FROM KONTRAHENT WHERE IDFIRMA = :F "
                                       "ORDER BY IDKONTRAHENT"));
        k.UstawInt(QStringLiteral("F"), idFirma);
        k.Otworz();
        for (bool jest = !k.Eof(); jest; jest = k.Nastepny()) {
            const QString nip = KluczNIP(k.Tekst(1));
            if (!nip.isEmpty() && !kontrahenciNIP.contains(nip))
                kontrahenciNIP.insert(nip, k.Int(0));
            const QString nazwa = KluczNazwy(k.Tekst(2));
            if (!nazwa.isEmpty() && !kontrahenciNazwy.contains(nazwa))
                kontrahenciNazwy.insert(nazwa, k.Int(0));
        }
        k.Zamknij();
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
    // Runs before every message or question of an invoice (it may end the import).
    std::function<void()> przedKomunikatem;

private:
    void PrzedKomunikatem()
    {
        if (przedKomunikatem)
            przedKomunikatem();
    }
    void Pomin(const QString &numer, const QString &powod)
    {
        PrzedKomunikatem();
        KomunikatBlad(QStringLiteral("Faktura nr ")
                      + (numer.isEmpty() ? QStringLiteral("(bez numeru)") : SkrocDoKomunikatu(numer, DlugoscNumeruWKomunikacie))
                      + QStringLiteral(": ") + powod + QStringLiteral("\r\nFaktura zostanie pominięta."));
    }
    int Waluta(const QString &kod)
    {
        if (kod == ostatniaWaluta.first)
            return ostatniaWaluta.second;
        auto it = waluty.constFind(kod);
        if (it == waluty.constEnd())
            it = waluty.insert(kod, WalutaWgKodu(kod));
        ostatniaWaluta = {kod, *it};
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
    std::pair<QString, int> ostatniaWaluta;
    QHash<int, int> jednostki;
    QHash<QString, KursDokumentu> kursy;
    // the company's contractors
    QHash<QString, int> kontrahenciNIP;    // by KluczNIP
    QHash<QString, int> kontrahenciNazwy;  // by KluczNazwy
};

void Import::Faktura(const ElementJPK &f)
{
    // currency: PLN and invoices without one are not foreign-currency invoices
    const QString kod = f.Pole(PoleKodWaluty).trimmed();
    if (kod.isEmpty() || kod == QLatin1String("PLN"))
        return;
    bool importowac = true;
    // texts as the WIN1250 columns hold them, before they are cut to their widths
    const QString numer = DoWin1250(f.Pole(PoleP_2A));
    const int idWaluty = Waluta(kod);
    if (idWaluty <= 0) {
        Pomin(numer.trimmed(), QStringLiteral("waluta ") + Cytat(kod) + QStringLiteral(" nie występuje w słowniku walut."));
        return;
    }
    const int jednostka = Jednostka(idWaluty);

    if (!f.Jest(PoleP_2A)) {
        PrzedKomunikatem();
        KomunikatBlad(QStringLiteral("Brak nameru dokumentu - zostanie pominięty."));
        importowac = false;
    }
    const QString nazwaFaktury = numer.trimmed();

    // dates
    QDate data, dataUslugi;
    if (!f.Jest(PoleP_1)) {
        Pomin(nazwaFaktury, QStringLiteral("brak daty wystawienia (P_1)."));
        return;
    }
    if (!CzytajDate(f.Pole(PoleP_1), data)) {
        Pomin(nazwaFaktury, QStringLiteral("nieprawidłowa data wystawienia (P_1) \"") + Cytat(f.Pole(PoleP_1))
                                + QStringLiteral("\"."));
        return;
    }
    DomyslnaDataDokumentu = data;
    const QString nazwaNabywcy = DoWin1250(f.Pole(PoleP_3A)).trimmed();
    if (f.Jest(PoleP_6)) {
        if (!CzytajDate(f.Pole(PoleP_6), dataUslugi)) {
            Pomin(nazwaFaktury, QStringLiteral("nieprawidłowa data dostawy (P_6) \"") + Cytat(f.Pole(PoleP_6))
                                    + QStringLiteral("\"."));
            return;
        }
    } else {
        dataUslugi = data;
    }

    // sums; the rate's denominator is the VAT of the rates that have their PLN counterpart.
    // Every sum is checked: one that does not fit an amount skips the invoice, as an amount
    // that cannot be read does.
    Money netto = 0, vat = 0, vatPLN = 0, vatZPLN = 0, wartosc = 0;
    const char *suma = nullptr;
    try {
        for (int n = 0; n < 7; ++n) {
            const int pola[3] = {PoleP_13_1 + n, PoleP_14_1 + n, PoleP_14_1W + n};
            Money kwoty[3] = {0, 0, 0};
            for (int i = 0; i < 3; ++i) {
                if (!f.Jest(pola[i]))
                    continue;
                if (!TekstNaKwoteCztery(f.Pole(pola[i]), u'.', &kwoty[i])) {
                    Pomin(nazwaFaktury, QStringLiteral("nieprawidłowa kwota %1 \"").arg(NazwaKwoty(pola[i]))
                                            + Cytat(f.Pole(pola[i])) + QStringLiteral("\"."));
                    return;
                }
            }
            suma = "suma kwot netto (P_13)";
            netto = SumaKwot(netto, kwoty[0]);
            suma = "suma kwot VAT (P_14)";
            vat = SumaKwot(vat, kwoty[1]);
            if (f.Jest(pola[2])) {
                suma = "suma kwot VAT w złotych (P_14_W)";
                vatPLN = SumaKwot(vatPLN, kwoty[2]);
                suma = "suma kwot VAT (P_14)";
                vatZPLN = SumaKwot(vatZPLN, kwoty[1]);
            }
        }
        suma = "suma netto i VAT";
        wartosc = tryb == ImportBrutto ? SumaKwot(netto, vat) : netto;
    } catch (const PrzepelnienieKwoty &) {
        Pomin(nazwaFaktury, QString::fromUtf8(suma) + QStringLiteral(" przekracza zakres kwot, jakie program może zapisać."));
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
        PrzedKomunikatem();
        KomunikatOstrzezenie(QStringLiteral("Faktura nr ") + SkrocDoKomunikatu(nazwaFaktury, DlugoscNumeruWKomunikacie)
                             + QStringLiteral(": kurs wyliczony z wartości VAT jest poza zakresem - dokument "
                                              "otrzyma kurs 0."));
        kurs = 0;
    }

    // the documents' rate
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
    // every document's value in PLN must fit an amount, as a document typed in must: checked
    // before anything of the invoice is written
    try {
        if (jednostkaDokumentu > 0) {
            WartoscPLN(wartosc, kurs, jednostkaDokumentu);
            if (tryb == ImportOddzielnie)
                WartoscPLN(vat, kurs, jednostkaDokumentu);
        }
    } catch (const PrzepelnienieKwoty &) {
        Pomin(nazwaFaktury, QStringLiteral("wartość w złotych przekracza zakres kwot, jakie program może zapisać."));
        return;
    }

    // the buyer
    const QString nip = DoWin1250(f.Pole(PoleP_5B)).trimmed();
    const PodzialNazwy podzial = PodzielNazwe(nazwaNabywcy);
    int idKontrahenta;
    if (!nip.isEmpty())
        idKontrahenta = kontrahenciNIP.value(KluczNIP(nip), -1);
    else if (podzial.linia1.trimmed().isEmpty())
        idKontrahenta = 0;
    else
        idKontrahenta = kontrahenciNazwy.value(KluczNazwy(podzial.linia1), -1);
    if (idKontrahenta == 0) {
        Pomin(nazwaFaktury, QStringLiteral("brak nabywcy (nazwy i numeru NIP)."));
        return;
    }
    if (idKontrahenta == -1) {
        const QString pytanie = QStringLiteral("W bazie danych nie ma jeszcze kontrahenta o nazwie: \r\n")
                                + SkrocDoKomunikatu(nazwaNabywcy, DlugoscNazwyWKomunikacie)
                                + QStringLiteral("\r\n\r\nCzy dodać do bazy danych ww. kontrahenta oraz dokument nr ")
                                + SkrocDoKomunikatu(numer, DlugoscNumeruWKomunikacie) + QStringLiteral(" ?");
        PrzedKomunikatem();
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
            PrzedKomunikatem();
            KomunikatBlad(QStringLiteral("Błąd przy rejestracji kontrahenta. Dokument nie zostanie zapisany."));
            return;
        }
        // found from now on as the lookups in this transaction would find the new row (and by
        // the number as the file writes it, should the column have cut it)
        if (!nip.isEmpty()) {
            kontrahenciNIP.insert(KluczNIP(nip), idKontrahenta);
            if (!kontrahenciNIP.contains(KluczNIP(nip.left(SzerokoscNIP))))
                kontrahenciNIP.insert(KluczNIP(nip.left(SzerokoscNIP)), idKontrahenta);
        }
        const QString nazwa = KluczNazwy(podzial.linia1);
        if (!nazwa.isEmpty() && !kontrahenciNazwy.contains(nazwa))
            kontrahenciNazwy.insert(nazwa, idKontrahenta);
    }
    if (!importowac)
        return;

    // a number the register view lists (as it is stored: cut to its column, read trimmed)
    const QString numerDokumentu = numer.left(SzerokoscNumeru).trimmed();
    if (numery.contains(numerDokumentu)) {
        const QString pytanie = QStringLiteral("Dokument o numerze ") + SkrocDoKomunikatu(numer, DlugoscNumeruWKomunikacie)
                                + QStringLiteral(" jest już wprowadzony.\r\nCzy importować ponownie?");
        PrzedKomunikatem();
        if (KomunikatPytanieNie(pytanie) != KomunikatIdTak)
            return;
    }

    // the documents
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
    // The file is read while the transaction starts and the invoices read so far are written.
    // No message and no question comes before the whole file has been read: a file that cannot
    // be read shows only that, as when it is read first.
    CzytnikJPKFAWTle czytnik(plik);
    struct PlikNieczytelny
    {
    };
    const auto calyPlik = [&czytnik] {
        if (!czytnik.CalyPlikPoprawny())
            throw PlikNieczytelny();
    };
    bool plikNieczytelny = false;
    try {
        Transakcja tr(baza ? *baza : BazaDanych());
        Import imp(tr, tryb, widok.idFirma);
        imp.przedKomunikatem = calyPlik;
        imp.Przygotuj(widok);
        QDate od = DataZerowa(), do_ = DataZerowa();
        const int miesiac = MiesiacDaty(widok.data);
        if (postep)
            postep(0, 0);
        ElementJPK e;
        for (int i = 1; czytnik.Nastepny(e); ++i) {
            if (e.nazwa == QLatin1String("Naglowek")) {
                bool ok = true;
                od = e.Jest(PoleDataOd) ? TekstNaDate(e.Pole(PoleDataOd), &ok) : DataZerowa();
                do_ = e.Jest(PoleDataDo) ? TekstNaDate(e.Pole(PoleDataDo), &ok) : DataZerowa();
            }
            if (MiesiacDaty(od) != miesiac && MiesiacDaty(do_) != miesiac) {
                calyPlik();
                KomunikatBlad(QStringLiteral("Zakres dat wybranego pliku JPK FA jest\r\nz poza wybranego miesiąca -> ")
                              + NazwaMiesiacaDopelniacz(widok.data));
                break;
            }
            if (e.nazwa == QLatin1String("Faktura"))
                imp.Faktura(e);
            if (postep && i % 50 == 0)
                postep(czytnik.Postep(), czytnik.Calosc());
        }
        if (czytnik.JestBlad()) {
            // nothing of the file is written (the transaction rolls back)
            plikNieczytelny = true;
        } else {
            tr.Commit();
            wynik = imp.wynik;
            wynik.zapisano = true;
            if (postep)
                postep(czytnik.Calosc(), czytnik.Calosc());
        }
    } catch (const PlikNieczytelny &) {
        plikNieczytelny = true;
    } catch (const BladBazy &b) {
        wynik = WynikImportuJPKFA();
        KomunikatBlad(QStringLiteral("Import JPK FA przerwany błędem zapisu w bazie danych. Nie zaimportowano żadnego "
                                     "dokumentu.")
                      + QStringLiteral("\r\n\r\n") + b.komunikat()); // its cause, then its one detail
    }
    if (plikNieczytelny)
        KomunikatBlad(QStringLiteral("Nie można odczytać pliku JPK FA: ") + czytnik.Blad().opis
                      + QStringLiteral(" Nie zaimportowano żadnego dokumentu.") + SzczegolyBledu(czytnik.Blad().szczegoly));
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
