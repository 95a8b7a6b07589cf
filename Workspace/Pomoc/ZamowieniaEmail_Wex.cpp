/*
 * Asks the maker for an update offer by e-mail. The form takes an e-mail address and a NIP, and
 * BitBtn1Click checks that at least one is given, asks for confirmation, builds a plain-text body
 * and sends it using the mail settings read from the environment. PokazZamowienieAktualizacji
 * fills both fields from the caller and writes the edited texts back only when the dialog ends
 * with Tak. BitBtn1Click sets Tak on each of its paths, while BitBtn2, Esc and closing the window
 * leave the caller's strings unchanged.
 */
#include "Pomoc/ZamowieniaEmail_Wex.h"

#include "Uslugi/Komunikaty.h"
#include "Ustawienia/Zmienne.h"
#include "Zewnetrzne/Poczta.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmZamowieniaEmail::TfrmZamowieniaEmail(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmZamowieniaEmail"));
    setWindowTitle(QStringLiteral(" Aktualizacja programu"));
    auto *uklad = new QVBoxLayout(this);
    auto *pnlReczne = new QFrame(this);
    pnlReczne->setObjectName(QStringLiteral("pnlReczne"));
    // Without the fill, the frame would not paint the palette's Window colour behind its text.
    pnlReczne->setAutoFillBackground(true);
    QPalette p = pnlReczne->palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x9F)); // BGR 10485759
    p.setColor(QPalette::WindowText, Qt::black);
    pnlReczne->setPalette(p);
    auto *up = new QVBoxLayout(pnlReczne);
    auto *tekst = new QLabel(QStringLiteral("Jeżeli chcecie Państwo zamówić \naktualizację programu \"Quorvexia\"\ni otrzymać "
                                            "proformę dotyczącą tego\nzamówienia, to proszę wcisnąć przycisk:\nTAK, PROSZĘ O "
                                            "PROFORMĘ."),
                             pnlReczne);
    tekst->setAlignment(Qt::AlignCenter);
    up->addWidget(tekst);
    uklad->addWidget(pnlReczne);
    auto *siatka = new QGridLayout;
    edtEmail_2 = new QLineEdit(this);
    edtEmail_2->setObjectName(QStringLiteral("edtEmail_2"));
    edtNIP_2 = new QLineEdit(this);
    edtNIP_2->setObjectName(QStringLiteral("edtNIP_2"));
    auto *lE = new QLabel(QStringLiteral("E-mail"), this);
    auto *lN = new QLabel(QStringLiteral("NIP"), this);
    lE->setBuddy(edtEmail_2);
    lN->setBuddy(edtNIP_2);
    siatka->addWidget(lE, 0, 0);
    siatka->addWidget(edtEmail_2, 0, 1);
    siatka->addWidget(lN, 1, 0);
    siatka->addWidget(edtNIP_2, 1, 1);
    uklad->addLayout(siatka);
    auto *uwaga = new QLabel(QStringLiteral("Podanie/uaktualnienie Państwa danych \"E-mail\" oraz \"NIP\" przyspieszy otrzymanie "
                                            "proformy."),
                             this);
    QFont fk = uwaga->font();
    fk.setItalic(true);
    uwaga->setFont(fk);
    uwaga->setWordWrap(true);
    uklad->addWidget(uwaga);
    auto *wiersz = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&Tak, proszę o proformę"), this);
    QFont fb = BitBtn1->font();
    fb.setBold(true);
    BitBtn1->setFont(fb);
    // BitBtn1 is the default and BitBtn2 is not auto-default, so Enter pressed in the fields
    // presses BitBtn1.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Nie, może później"), this);
    BitBtn2->setAutoDefault(false);
    wiersz->addWidget(BitBtn1);
    wiersz->addWidget(BitBtn2);
    uklad->addLayout(wiersz);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmZamowieniaEmail::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmZamowieniaEmail::BitBtn1Click()
{
    const QString email = edtEmail_2->text(), nip = edtNIP_2->text();
    // Entries made only of blanks count as missing, but one filled field is enough: a NIP with an
    // empty e-mail is sent with an empty "Email: " line.
    if (email.trimmed().isEmpty() && nip.trimmed().isEmpty()) {
        KomunikatBlad(QStringLiteral("Proszę podać NIP lub email"), QStringLiteral("Wysyłka nieudana!"));
    } else if (KomunikatPytanie(QStringLiteral("Czy wysłać prośbę o ofertę/proformę ?")) == KomunikatIdTak) {
        const KonfiguracjaPoczty k = KonfiguracjaPocztyZSrodowiska();
        // without the mail settings nothing can be sent: say so instead of claiming success
        if (!k.kompletna()) {
            KomunikatBlad(QStringLiteral("Wysyłka powiadomienia e-mail zakończona niepowodzeniem"));
        } else {
            // The body is four lines joined by CRLF: the order heading, the e-mail, the NIP, and
            // the program version followed by " rev." and the revision. The fields go in
            // untrimmed, exactly as typed.
            const QString tresc = QStringLiteral("Ręczne ") + QStringLiteral("zamówienie aktualizacji programu Quorvexia złożone przez:")
                                  + QStringLiteral("\r\n") + QStringLiteral("Email: ") + email + QStringLiteral("\r\n")
                                  + QStringLiteral("NIP: ") + nip + QStringLiteral("\r\n") + WersjaProgramu
                                  + QStringLiteral(" rev.") + Rewizja;
            // The success note appears only when WyslijEmail returns true; nothing more is shown
            // here when it returns false.
            if (WyslijEmail(k.odbiorcy, QStringLiteral("zamowienie aktualizacji programu Quorvexia"), tresc, k.host, QString(),
                            k.nadawca, k.uzytkownik, k.haslo, k.port, 0))
                KomunikatInformacja(QStringLiteral("***** Informacja została wysłana *****\r\n\r\nJeżeli w ciągu 2 dni nie "
                                                   "otrzymacie Państwo proformy,\r\nto prosimy o kontakt telefoniczny/emailowy "
                                                   "z naszą firmą"));
        }
    }
    // Every path reaches this line: the missing-data error, a declined confirmation, an incomplete
    // mail setup, a failed send and a successful one. In each case the caller receives the typed
    // texts.
    done(Tak);
}

void PokazZamowienieAktualizacji(QString &email, QString &nip)
{
    TfrmZamowieniaEmail okno(QApplication::activeWindow());
    okno.edtEmail_2->setText(email);
    okno.edtNIP_2->setText(nip);
    // Only Tak copies the texts back, and they are the field contents at the moment BitBtn1 was
    // pressed.
    if (okno.exec() == TfrmZamowieniaEmail::Tak) {
        email = okno.edtEmail_2->text();
        nip = okno.edtNIP_2->text();
    }
}
