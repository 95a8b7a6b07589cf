/*
 * Looks up a currency's rate in the kind's table of the day. It calls TabelaKursowWgDaty and then
 * KursWTabeli. When either is missing it asks the user and may open a window through the
 * OknaKursow hooks. It still returns the missing state, so the caller gets no rate from this call.
 */
#include "Kursy/WyszukiwanieKursu.h"

#include "Uslugi/Komunikaty.h"
#include "Baza/Wyszukiwanie.h"

// Empty until the rate-table windows assign the hooks; an empty hook is skipped, and the
// information box is still shown.
OknaWyszukiwaniaKursu OknaKursow;

WynikWyszukiwaniaKursu WyszukajKurs(int idRodzajeTabel, const QString &nazwaRodzaju, const QDate &data, int idWaluta,
                                    const QString &kodWaluty)
{
    WynikWyszukiwaniaKursu wynik;
    const TabelaKursow tabela = TabelaKursowWgDaty(idRodzajeTabel, data);
    if (tabela.IDTabela == 0) {
        wynik.stan = WynikWyszukiwaniaKursu::BrakTabeli;
        if (KomunikatPytanie(QStringLiteral("Brak tabeli kursów na dzień ") + data.toString(FormatDaty) +
                             QStringLiteral("\r\n\r\nCzy wprowadzić lub pobrać nową tabelę ?")) == KomunikatIdTak) {
            if (OknaKursow.PokazTabele)
                OknaKursow.PokazTabele(idRodzajeTabel, nazwaRodzaju, data);
            KomunikatInformacja(
                QStringLiteral("Jeżeli wprowadzono nową tabelę, proszę\r\nponownie wcisnąć >> WPROWADŹ KURS <<"));
        }
        return wynik;
    }
    wynik.idTabeli = tabela.IDTabela;
    wynik.numerTabeli = tabela.Numer;
    const KursTabeli kurs = KursWTabeli(tabela.IDTabela, idWaluta);
    // A stored rate of 0 is treated as no rate at all.
    if (kurs.IDKurs == 0 || kurs.Kurs == 0) {
        wynik.stan = WynikWyszukiwaniaKursu::BrakKursu;
        wynik.kurs = 0;
        wynik.jednostka = 1;
        if (KomunikatPytanie(QStringLiteral("Brak kursu ") + kodWaluty + QStringLiteral(" w tabeli ") + tabela.Numer +
                             QStringLiteral("\r\n\r\nCzy wprowadzić nowy kurs do tabeli ?")) == KomunikatIdTak) {
            if (OknaKursow.DodajKurs)
                OknaKursow.DodajKurs(tabela.IDTabela, tabela.Numer, idWaluta);
            KomunikatInformacja(
                QStringLiteral("Jeżeli wprowadzono nową kurs, proszę\r\nponownie wcisnąć >> WPROWADŹ KURS <<"));
        }
        return wynik;
    }
    wynik.stan = WynikWyszukiwaniaKursu::Znaleziony;
    wynik.kurs = kurs.Kurs;
    // A stored unit of 0 or less is returned as 1.
    wynik.jednostka = kurs.Jednostka > 0 ? kurs.Jednostka : 1;
    return wynik;
}
