#pragma once
// Client of the public company registry of the statistics office (GUS, the BIR1 web service,
// SOAP 1.2): log in with the service key, search the entity by its NIP, log out. The entity's
// data comes back as tagged text, one element per field of the registry's reply:
//   <dane><Regon>...</Regon><Nazwa>...</Nazwa><Ulica>...</Ulica><NrNieruchomosci>...</NrNieruchomosci>
//         <NrLokalu>...</NrLokalu><KodPocztowy>...</KodPocztowy><Miejscowosc>...</Miejscowosc>...</dane>
// The registry's reply is read with an XML parser (every entity and character reference
// decoded); each value is then brought to what WIN1250 can hold and written back with the XML
// escapes, so a value is read with WartoscPolaPodmiotu.
#include <QString>

#include <stdexcept>

// The address of the service and the program's service key. Start values: the environment
// variables QX_GUS_ADRES (else the registry's production address) and QX_GUS_KLUCZ (else empty).
extern QString AdresUslugiGUS;
extern QString KluczUslugiGUS;
// Time-outs of each request of the lookup in milliseconds: the connection and the whole request.
extern long LimitCzasuPolaczeniaGUSMs;   // 10 000
extern long LimitCzasuGUSMs;             // 30 000
// The longest reply taken from the service (a page of one company's data is a few kilobytes);
// a longer one ends the request as an error.
inline constexpr qint64 NajwiekszaOdpowiedzGUS = 16 * 1024 * 1024;

// A failed lookup: the service not reached, an HTTP error or a SOAP fault, a reply that is not
// the service's, a key the service refused.
class BladRejestruGUS : public std::runtime_error
{
public:
    explicit BladRejestruGUS(const QString &komunikat);
    QString komunikat() const { return m_komunikat; }

private:
    QString m_komunikat;
};

// The lookup ended by the user ("Przerwij" of its wait window); nothing was changed.
class PrzerwanePobieranieGUS : public BladRejestruGUS
{
public:
    PrzerwanePobieranieGUS();
};

// The lookup needs the service key: without it (QX_GUS_KLUCZ empty) it is not configured, and
// this message says so and names the setting.
QString TekstBrakuKonfiguracjiGUS();

// Looks the NIP's digits up in the registry at AdresUslugiGUS with the key, under the wait
// window "Pobieranie danych z rejestru GUS" (it paints meanwhile; its "Przerwij" ends the
// lookup with PrzerwanePobieranieGUS). Returns the tagged text of the first entity of the reply. When the registry finds nothing, its reply carries
// ErrorCode and ErrorMessagePl instead of the data fields. Throws BladRejestruGUS (with
// TekstBrakuKonfiguracjiGUS, before anything is sent, for an empty key).
QString WypiszPodmioty(const QString &klucz, const QString &nip);

// The value of a field of the tagged text (the text between the first <znacznik> and the
// </znacznik> after it) with every XML entity decoded; empty when the field is missing.
QString WartoscPolaPodmiotu(const QString &tekst, const QString &znacznik);
