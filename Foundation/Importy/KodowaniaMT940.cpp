/*
 * Decides which character set an MT940 file's bytes are in and decodes them. The 0xFF filler is
 * dropped first in both steps, so detection and decoding see the same bytes.
 * RozpoznajKodowanieMT940 accepts UTF-8 when the whole file decodes without error. Otherwise it
 * scores the three code pages through the Dekoduj switch, which DekodujMT940 then uses with the
 * winner.
 */
#include "Importy/KodowaniaMT940.h"

#include "Uslugi/Cp1250.h"

#include <QStringDecoder>

namespace {

// The upper half of code page 852.
const char16_t TablicaCp852[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, 0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE,
    0x0179, 0x00C4, 0x0106, 0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A, 0x015B, 0x00D6,
    0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D,
    0x017E, 0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x011A, 0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE, 0x011B, 0x2518, 0x250C,
    0x2588, 0x2584, 0x0162, 0x016E, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4, 0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0};

const QString LiteryPolskie = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");

// The input is returned unchanged when it holds no filler byte, so a copy is made only when
// something must be removed.
QByteArray BezWypelnienia(const QByteArray &bajty)
{
    if (!bajty.contains('\xFF'))
        return bajty;
    QByteArray wynik = bajty;
    wynik.replace(QByteArray("\xFF", 1), QByteArray());
    return wynik;
}

bool PoprawneUtf8(const QByteArray &bajty)
{
    // A stateless decoder checks the bytes on their own; an all-ASCII or empty file passes and is
    // read as UTF-8.
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString t = d.decode(bajty);
    return !d.hasError();
}

QString Dekoduj(const QByteArray &bajty, KodowanieMT940 k)
{
    switch (k) {
    case KodowanieMT940::Utf8:
        return QString::fromUtf8(bajty);
    case KodowanieMT940::Cp1250:
        return ZCp1250(bajty);
    case KodowanieMT940::Iso88592:
        return ZIso88592(bajty);
    case KodowanieMT940::Cp852:
        return ZCp852(bajty);
    }
    return {};
}

} // namespace

QString ZCp852(const QByteArray &bajty)
{
    QString wynik;
    wynik.reserve(bajty.size());
    for (char c : bajty) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes below 0x80 map to the same code points; the rest index the table by their value
        // minus 0x80.
        wynik.append(b < 0x80 ? QChar(b) : QChar(TablicaCp852[b - 0x80]));
    }
    return wynik;
}

KodowanieMT940 RozpoznajKodowanieMT940(const QByteArray &bajty)
{
    const QByteArray czyste = BezWypelnienia(bajty);
    if (PoprawneUtf8(czyste))
        return KodowanieMT940::Utf8;
    // only the bytes above 127 matter: decode just those
    QByteArray wysokie;
    // ASCII bytes decode to the same non-Polish characters in all three code pages, so dropping
    // them leaves every score unchanged.
    for (char c : czyste)
        if (static_cast<unsigned char>(c) >= 0x80)
            wysokie.append(c);
    KodowanieMT940 najlepsze = KodowanieMT940::Cp1250;
    // Starting below zero makes the first code page win even when no set yields a Polish letter.
    // The strict > keeps the earlier one on a tie, so the order is Windows-1250, then ISO-8859-2,
    // then CP852.
    int najwiecej = -1;
    for (KodowanieMT940 k : {KodowanieMT940::Cp1250, KodowanieMT940::Iso88592, KodowanieMT940::Cp852}) {
        const QString t = Dekoduj(wysokie, k);
        int ile = 0;
        for (QChar z : t)
            if (LiteryPolskie.contains(z))
                ++ile;
        if (ile > najwiecej) {
            najwiecej = ile;
            najlepsze = k;
        }
    }
    return najlepsze;
}

QString DekodujMT940(const QByteArray &bajty, KodowanieMT940 kodowanie)
{
    return Dekoduj(BezWypelnienia(bajty), kodowanie);
}

QString NazwaKodowaniaMT940(KodowanieMT940 kodowanie)
{
    switch (kodowanie) {
    case KodowanieMT940::Utf8: return QStringLiteral("UTF-8");
    case KodowanieMT940::Cp1250: return QStringLiteral("Windows-1250");
    case KodowanieMT940::Iso88592: return QStringLiteral("ISO-8859-2");
    case KodowanieMT940::Cp852: return QStringLiteral("CP852");
    }
    return {};
}
