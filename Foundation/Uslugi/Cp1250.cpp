#include "Uslugi/Cp1250.h"

#include <QStringList>

#include <cerrno>
#include <iconv.h>

namespace {

QByteArray Konwertuj(const char *z, const char *na, const QByteArray &wejscie, bool *pelne)
{
    if (pelne)
        *pelne = true;
    if (wejscie.isEmpty())
        return {};
    iconv_t cd = iconv_open(na, z);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray wynik;
    wynik.resize(wejscie.size() * 4 + 16);
    char *in = const_cast<char *>(wejscie.constData());
    size_t inLeft = size_t(wejscie.size());
    char *out = wynik.data();
    size_t outLeft = size_t(wynik.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) == size_t(-1)) {
            if (errno == E2BIG)
                break; // cannot happen with the margin above
            // a character without a code: skip one input byte sequence and mark it
            if (pelne)
                *pelne = false;
            if (outLeft > 0) {
                *out++ = '?';
                --outLeft;
            }
            // skip one UTF-8 sequence (or one byte of a single-byte input)
            unsigned char c = static_cast<unsigned char>(*in);
            size_t krok = 1;
            if (qstrcmp(z, "UTF-8") == 0) {
                if (c >= 0xF0) krok = 4;
                else if (c >= 0xE0) krok = 3;
                else if (c >= 0xC0) krok = 2;
            }
            krok = qMin(krok, inLeft);
            in += krok;
            inLeft -= krok;
        }
    }
    iconv_close(cd);
    wynik.resize(int(wynik.size() - qsizetype(outLeft)));
    return wynik;
}

} // namespace

QByteArray DoCp1250(const QString &tekst)
{
    QByteArray utf8 = tekst.toUtf8();
    bool pelne = true;
    QByteArray wynik = Konwertuj("UTF-8", "CP1250", utf8, &pelne);
    if (pelne)
        return wynik;
    // something had no code: transliterate (typographic quotes, dashes, foreign letters)
    return Konwertuj("UTF-8", "CP1250//TRANSLIT", utf8, nullptr);
}

QString ZCp1250(const QByteArray &bajty)
{
    bool calosc = true;
    QByteArray szybko = Konwertuj("CP1250", "UTF-8", bajty, &calosc);
    if (calosc)
        return QString::fromUtf8(szybko);
    QByteArray wynik;
    wynik.reserve(bajty.size() * 2);
    for (char c : bajty) {
        QByteArray jeden(1, c);
        bool pelne = true;
        QByteArray u = Konwertuj("CP1250", "UTF-8", jeden, &pelne);
        if (!pelne)
            u = QByteArray("\xEF\xBF\xBD");
        wynik += u;
    }
    return QString::fromUtf8(wynik);
}

QString ZIso88592(const QByteArray &bajty)
{
    return QString::fromUtf8(Konwertuj("ISO-8859-2", "UTF-8", bajty, nullptr));
}

bool MiesciSieWCp1250(const QString &tekst)
{
    bool pelne = true;
    Konwertuj("UTF-8", "CP1250", tekst.toUtf8(), &pelne);
    return pelne;
}

QByteArray WierszeCp1250(const QStringList &wiersze)
{
    QByteArray wynik;
    for (const QString &w : wiersze) {
        wynik += DoCp1250(w);
        wynik += "\r\n";
    }
    return wynik;
}
