#pragma once
// E-mail over SMTP (libcurl). A mailbox password travels only inside STARTTLS: a server that
// does not offer it fails the sending.
#include <QByteArray>
#include <QDateTime>
#include <QString>

// The maker's mail settings, from the environment (nothing of them is compiled in):
//   QX_SMTP_HOST, QX_SMTP_PORT (587), QX_SMTP_UZYTKOWNIK, QX_SMTP_HASLO,
//   QX_SMTP_NADAWCA (the sender's address; the user name when not set),
//   QX_SMTP_ODBIORCY (the order mailbox, a comma-separated list),
//   QX_SMTP_CA (a file of trusted certificates instead of the system's).
struct KonfiguracjaPoczty
{
    QString host;
    quint16 port = 587;
    QString uzytkownik, haslo, nadawca, odbiorcy;
    // Host, user, password and recipients are all given.
    bool kompletna() const;
};
KonfiguracjaPoczty KonfiguracjaPocztyZSrodowiska();

// The message as sent: headers and a quoted-printable body in windows-1250, CR LF line ends.
QByteArray ZbudujWiadomosc(const QString &odbiorcy, const QString &temat, const QString &tresc,
                           const QString &nazwaNadawcy, const QString &adresNadawcy,
                           const QDateTime &chwila = QDateTime::currentDateTime());
// Quoted-printable of bytes (lines of at most 76 characters, CR LF kept as line breaks).
QByteArray QuotedPrintable(const QByteArray &bajty);

// Sends one e-mail. Nothing is sent and the result is true when the host, the user name, the
// password or the recipients is blank. Authentication: 0 user name and password, 1 none, any
// other value as 0. On failure the error box "Wysyłka powiadomienia e-mail zakończona
// niepowodzeniem", on its next line the cause ("Wiadomość nie została wysłana: ..." with the
// transfer's own text as a detail), and false. The server's certificate is checked against the system's
// certificates, or those of the file named by QX_SMTP_CA. The sending runs under the wait window
// "Wysyłanie wiadomości e-mail", which paints meanwhile; its "Przerwij" ends the sending (an
// information box says the message was not sent; false).
bool WyslijEmail(const QString &odbiorcy, const QString &temat, const QString &tresc, const QString &host,
                 const QString &nazwaNadawcy, const QString &adresNadawcy, const QString &uzytkownik,
                 const QString &haslo, quint16 port, int trybUwierzytelniania);
