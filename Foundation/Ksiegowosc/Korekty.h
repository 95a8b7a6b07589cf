#pragma once
// Hand corrections of single operations of a currency account: the PLN correction of an
// unposted operation and the service tool that sets an operation's FIFO-settled amount.
// Each runs in one transaction under the account's lock and re-reads the operation inside it.
#include "Baza/Baza.h"
#include "Uslugi/Typy.h"

#include <QString>

// The refusals of the PLN correction.
QString TekstKorektaZalokowana();
QString TekstKorektaZaksiegowana();

// Stores KOREKTAPLN of the operation with a guarded update (not posted, not being edited).
// Throws OdmowaZapisu with the matching refusal when the operation is locked or posted as read
// inside the transaction, PrzepelnienieKwoty naming the operation when its PLN value with the
// new correction does not fit an amount (SprawdzWartoscPLNOperacji), KonfliktStanowisk when the
// update changes no row. Nothing is written unless it is stored.
void UstawKorektePLNOperacji(int idRachunek, Money kwota, Baza *baza = nullptr);

// Sets DEBETROZLICZ (debet true) or CREDITROZLICZ of the operation to the value as given (a
// service tool: no bounds). Throws KonfliktStanowisk when there is no such operation.
void UstawRozliczenieFIFORecznie(int idRachunek, bool debet, Money wartosc, Baza *baza = nullptr);
