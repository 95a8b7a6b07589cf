/*
 * The settings dialog: eight tab pages of controls over the program's global settings, seven in
 * network mode. The constructor builds the pages and the wiring, then Wczytaj copies each global
 * into its control. On OK, PolaPrzyjete must pass before Zatwierdz copies the controls back into
 * the globals and the dialog closes. A few buttons act on globals at once instead: the style
 * change and the two table-type choosers. Network mode, decided once from LokalizacjaSieciowa,
 * skips loading and saving the backup values and removes their page.
 */
#include "Ustawienia/UstawHaslo_Wex.h"

#include "Dialogi/PoleNazwy.h"
#include "Dialogi/PoleLiczbyCalkowitej.h"
#include "Dialogi/PoleSprawdzane.h"
#include "Kursy/RodzajeTabel_Wex.h"
#include "Uslugi/Komunikaty.h"
#include "Uslugi/Powloka.h"
#include "Baza/Wyszukiwanie.h"
#include "Ustawienia/StyleChooser_Wex.h"
#include "Ustawienia/Zmienne.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Adds an empty page with its own vertical layout as the next tab. The layout comes back through
// `uklad`, so the caller fills the page it was just given.
QWidget *Strona(QTabWidget *zakladki, const QString &tytul, QVBoxLayout *&uklad)
{
    auto *strona = new QWidget(zakladki);
    uklad = new QVBoxLayout(strona);
    zakladki->addTab(strona, tytul);
    return strona;
}

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <typename T>
T *Nazwany(T *w, const char *nazwa)
{
    w->setObjectName(QLatin1String(nazwa));
    return w;
}

QCheckBox *Pole(QWidget *rodzic, const char *nazwa, const QString &tekst)
{
    return Nazwany(new QCheckBox(tekst, rodzic), nazwa);
}

} // namespace

// Upper-cases what the user types in the field. textEdited fires only for user edits, not for
// setText, so the setText below does not call the handler again.
void WielkieLitery(QLineEdit *pole)
{
    QObject::connect(pole, &QLineEdit::textEdited, pole, [pole](const QString &tekst) {
        const QString duze = tekst.toUpper();
        // Returning when nothing changes leaves the cursor and the undo history as they are for
        // text already in upper case.
        if (duze == tekst)
            return;
        // setText moves the cursor to the end, so its position is saved and put back. Typing "a"
        // between "X" and "Y" gives "XAY" with the cursor still after "A".
        const int kursor = pole->cursorPosition();
        pole->setText(duze);
        pole->setCursorPosition(kursor);
    });
}

TfrmUstawHaslo::TfrmUstawHaslo(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmUstawHaslo"));
    setWindowTitle(QStringLiteral("Ustawienia programu"));
    // Fixed for the dialog's life: any non-blank network location counts as network mode.
    m_bazaSieciowa = !LokalizacjaSieciowa.trimmed().isEmpty();

    auto *glowny = new QVBoxLayout(this);
    TabbedNotebook1 = Nazwany(new QTabWidget(this), "TabbedNotebook1");
    // every page's tab stays in sight: the dialog is as wide as its tabs need
    TabbedNotebook1->setUsesScrollButtons(false);
    glowny->addWidget(TabbedNotebook1);
    QVBoxLayout *u = nullptr;

    // "Hasło"
    QWidget *s = Strona(TabbedNotebook1, QStringLiteral("Hasło"), u);
    cbUstawHaslo = Pole(s, "cbUstawHaslo", QStringLiteral("wejście do programu chronione hasłem"));
    u->addWidget(cbUstawHaslo);
    auto *siatka = new QGridLayout;
    Edit1 = Nazwany(new QLineEdit(s), "Edit1");
    Edit2 = Nazwany(new QLineEdit(s), "Edit2");
    // Both password fields hide their text and get the upper-case filter, matching the start-up
    // prompt.
    for (QLineEdit *e : {Edit1, Edit2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        WielkieLitery(e);
    }
    auto *l1 = new QLabel(QStringLiteral("wprowadź hasło"), s);
    auto *l2 = new QLabel(QStringLiteral("powtórz hasło"), s);
    l1->setBuddy(Edit1);
    l2->setBuddy(Edit2);
    siatka->addWidget(l1, 0, 0);
    siatka->addWidget(Edit1, 0, 1);
    siatka->addWidget(l2, 1, 0);
    siatka->addWidget(Edit2, 1, 1);
    u->addLayout(siatka);
    u->addStretch();

    // "Archiwizacja"
    s = Strona(TabbedNotebook1, QStringLiteral("Archiwizacja"), u);
    auto *siatkaA = new QGridLayout;
    rxsePoIluDniachPrzypominacArchiwizacje =
        Nazwany(new PoleLiczbyCalkowitej(s), "rxsePoIluDniachPrzypominacArchiwizacje");
    rxseCzasWymuszaniaArchiwizacji = Nazwany(new PoleLiczbyCalkowitej(s), "rxseCzasWymuszaniaArchiwizacji");
    // Both day counts accept 0 to 9999; the first label gives 0 its meaning.
    for (QSpinBox *sb : {rxsePoIluDniachPrzypominacArchiwizacje, rxseCzasWymuszaniaArchiwizacji})
        sb->setRange(0, 9999);
    auto *la1 = new QLabel(QStringLiteral("po ilu dniach przypominać o archiwizacji\n(0 - nie przypominać wcale)"), s);
    auto *la2 = new QLabel(QStringLiteral("po ilu dniach wymusić AUTOMATYCZNĄ\narchiwizację/kopię danych"), s);
    la1->setBuddy(rxsePoIluDniachPrzypominacArchiwizacje);
    la2->setBuddy(rxseCzasWymuszaniaArchiwizacji);
    siatkaA->addWidget(la1, 0, 0);
    siatkaA->addWidget(rxsePoIluDniachPrzypominacArchiwizacje, 0, 1);
    siatkaA->addWidget(la2, 1, 0);
    siatkaA->addWidget(rxseCzasWymuszaniaArchiwizacji, 1, 1);
    u->addLayout(siatkaA);
    u->addStretch();

    // "Pobieranie"
    s = Strona(TabbedNotebook1, QStringLiteral("Pobieranie"), u);
    auto *grupa = new QGroupBox(QStringLiteral("metoda pobierania kursów walut "), s);
    auto *ug = new QVBoxLayout(grupa);
    // Each button's id in the group is its index, 0 to 4, the same number kept in
    // MetodaPobierania2024.
    grMetoda = new QButtonGroup(this);
    const QString metody[5] = {QStringLiteral("Metoda 1"), QStringLiteral("Metoda 2"), QStringLiteral("Metoda 3"),
                               QStringLiteral("Metoda 4"), QStringLiteral("Metoda 5  (WebAPI)")};
    for (int i = 0; i < 5; ++i) {
        rbMetoda[i] = new QRadioButton(metody[i], grupa);
        rbMetoda[i]->setObjectName(QStringLiteral("rbMetoda%1").arg(i + 1));
        grMetoda->addButton(rbMetoda[i], i);
        ug->addWidget(rbMetoda[i]);
    }
    u->addWidget(grupa);
    cbTrybHTTP = Pole(s, "cbTrybHTTP", QStringLiteral("tryb http"));
    // Hidden, yet still loaded and saved, so its stored value passes through the dialog unchanged.
    cbTrybHTTP->hide();
    u->addWidget(cbTrybHTTP);
    u->addStretch();

    // "Inne"
    s = Strona(TabbedNotebook1, QStringLiteral("Inne"), u);
    cbPodpowiadajKontrahenta = Pole(s, "cbPodpowiadajKontrahenta",
                                    QStringLiteral("podpowiadaj tego samego kontrahenta w następnej operacji/dokumencie"));
    cbWydrukDoRoboczego = Pole(s, "cbWydrukDoRoboczego", QStringLiteral("wydruki umieszczaj w folderze roboczym"));
    cbDozwoloneSaldoUjemne = Pole(s, "cbDozwoloneSaldoUjemne", QStringLiteral("dozwolone saldo ujemne na rachunkach walutowych"));
    u->addWidget(cbPodpowiadajKontrahenta);
    u->addWidget(cbWydrukDoRoboczego);
    u->addWidget(cbDozwoloneSaldoUjemne);
    u->addStretch();

    // "Wygląd"
    s = Strona(TabbedNotebook1, QStringLiteral("Wygląd"), u);
    BitBtn3 = Nazwany(new QPushButton(QStringLiteral("Zmiana stylu"), s), "BitBtn3");
    BitBtn3->setAutoDefault(false);
    cbDuzaData = Pole(s, "cbDuzaData", QStringLiteral("powiększona kontrolka/kalendarz zmiany daty"));
    auto *wiersz = new QHBoxLayout;
    wiersz->addWidget(BitBtn3);
    wiersz->addStretch();
    u->addLayout(wiersz);
    u->addWidget(cbDuzaData);
    u->addStretch();

    // "MT-940"
    s = Strona(TabbedNotebook1, QStringLiteral("MT-940"), u);
    auto *gMT = new QGroupBox(QStringLiteral("przy imporcie MT-940 ustawiaj automatycznie datę waluty na "), s);
    auto *ugMT = new QVBoxLayout(gMT);
    cbUstawDateWalutyMT940 = Pole(gMT, "cbUstawDateWalutyMT940", QStringLiteral("na najbliższy wcześniejszy dzień roboczy od daty operacji"));
    ugMT->addWidget(cbUstawDateWalutyMT940);
    u->addWidget(gMT);
    cbMT940PobierzKursWaluty = Pole(s, "cbMT940PobierzKursWaluty",
                                    QStringLiteral("automatycznie wprowadż kurs waluty z pobranej wcześniej tabeli:"));
    u->addWidget(cbMT940PobierzKursWaluty);
    edtRodzajeTabel = Nazwany(new QLineEdit(s), "edtRodzajeTabel");
    // Read-only: the table type is set only through the Lista button, and the field shows its
    // name.
    edtRodzajeTabel->setReadOnly(true);
    PokazujPoczatek(edtRodzajeTabel);
    bbtnListaRodzajTabeli = Nazwany(new QPushButton(QStringLiteral("Lista"), s), "bbtnListaRodzajTabeli");
    bbtnListaRodzajTabeli->setAutoDefault(false);
    wiersz = new QHBoxLayout;
    wiersz->addWidget(edtRodzajeTabel, 1);
    wiersz->addWidget(bbtnListaRodzajTabeli);
    u->addLayout(wiersz);
    cbUTF8MT940 = Pole(s, "cbUTF8MT940", QStringLiteral("system kodowania UTF-8"));
    u->addWidget(cbUTF8MT940);
    u->addStretch();

    // "JPK"
    s = Strona(TabbedNotebook1, QStringLiteral("JPK"), u);
    auto *gJPK = new QGroupBox(QStringLiteral("przy imporcie JPK FA ustawiaj automatycznie datę waluty na "), s);
    auto *ugJPK = new QVBoxLayout(gJPK);
    rbUstawDateWalutyJPKFA = Nazwany(new QRadioButton(QStringLiteral("najbliższy wcześniejszy dzień roboczy od daty faktury"), gJPK),
                                     "rbUstawDateWalutyJPKFA");
    rbUstawDateWalutyToDataUslugiJPKFA = Nazwany(
        new QRadioButton(QStringLiteral("datę dokonania lub zakończenia dostawy lub wykonania usługi"), gJPK),
        "rbUstawDateWalutyToDataUslugiJPKFA");
    ugJPK->addWidget(rbUstawDateWalutyJPKFA);
    ugJPK->addWidget(rbUstawDateWalutyToDataUslugiJPKFA);
    u->addWidget(gJPK);
    cbJPKFAPobierzKursWaluty = Pole(s, "cbJPKFAPobierzKursWaluty",
                                    QStringLiteral("automatycznie wprowadż kurs waluty z pobranej wcześniej tabeli:"));
    u->addWidget(cbJPKFAPobierzKursWaluty);
    edtRodzajeTabelJPKFA = Nazwany(new QLineEdit(s), "edtRodzajeTabelJPKFA");
    edtRodzajeTabelJPKFA->setReadOnly(true);
    PokazujPoczatek(edtRodzajeTabelJPKFA);
    bbtnListaRodzajTabeliJPKFA = Nazwany(new QPushButton(QStringLiteral("Lista"), s), "bbtnListaRodzajTabeliJPKFA");
    bbtnListaRodzajTabeliJPKFA->setAutoDefault(false);
    wiersz = new QHBoxLayout;
    wiersz->addWidget(edtRodzajeTabelJPKFA, 1);
    wiersz->addWidget(bbtnListaRodzajTabeliJPKFA);
    u->addLayout(wiersz);
    u->addStretch();

    // "PDF"
    s = Strona(TabbedNotebook1, QStringLiteral("PDF"), u);
    auto *gPDF = new QGroupBox(QStringLiteral("metoda tworzenia plików PDF"), s);
    auto *ugPDF = new QVBoxLayout(gPDF);
    rbEmbeddedPDF = Nazwany(new QRadioButton(QStringLiteral("wewnętrzna"), gPDF), "rbEmbeddedPDF");
    rbWordOffice = Nazwany(new QRadioButton(QStringLiteral("za pomocą MS Word lub OpenOffice/LibreOffice (muszą być zainstalowne)"), gPDF),
                           "rbWordOffice");
    ugPDF->addWidget(rbEmbeddedPDF);
    ugPDF->addWidget(rbWordOffice);
    u->addWidget(gPDF);
    lblSOffice = Nazwany(new QLabel(QStringLiteral("Ścieżka do pliku SOFFICE.exe (jeżeli zainstalowany jest OpenOffice/LibreOffice):"), s),
                         "lblSOffice");
    u->addWidget(lblSOffice);
    feSOffice = Nazwany(new QLineEdit(s), "feSOffice");
    lblSOffice->setBuddy(feSOffice);
    btnSOffice = Nazwany(new QPushButton(QStringLiteral("…"), s), "btnSOffice");
    btnSOffice->setAutoDefault(false);
    btnSOffice->setToolTip(QStringLiteral("Wybierz plik"));
    wiersz = new QHBoxLayout;
    wiersz->addWidget(feSOffice, 1);
    wiersz->addWidget(btnSOffice);
    u->addLayout(wiersz);
    cbOpenPDF = Pole(s, "cbOpenPDF", QStringLiteral("otwieraj pliki PDF automatycznie po ich utworzeniu"));
    u->addWidget(cbOpenPDF);
    u->addStretch();

    auto *przyciski = new QDialogButtonBox(this);
    btnOK = przyciski->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnAnuluj = przyciski->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    glowny->addWidget(przyciski);
    // A rejected check leaves the dialog open with nothing stored. Zatwierdz runs before accept,
    // so the globals are already set when exec returns.
    connect(przyciski, &QDialogButtonBox::accepted, this, [this] {
        if (!PolaPrzyjete(this))
            return;
        Zatwierdz();
        accept();
    });
    connect(przyciski, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(BitBtn3, &QPushButton::clicked, this, &TfrmUstawHaslo::BitBtn3Click);
    connect(bbtnListaRodzajTabeli, &QPushButton::clicked, this, &TfrmUstawHaslo::bbtnListaRodzajTabeliClick);
    connect(bbtnListaRodzajTabeliJPKFA, &QPushButton::clicked, this, &TfrmUstawHaslo::bbtnListaRodzajTabeliJPKFAClick);
    connect(cbMT940PobierzKursWaluty, &QCheckBox::toggled, this, &TfrmUstawHaslo::cbMT940PobierzKursWalutyClick);
    connect(cbJPKFAPobierzKursWaluty, &QCheckBox::toggled, this, &TfrmUstawHaslo::cbJPKFAPobierzKursWalutyClick);
    // toggled fires for the button turned off as well as for the one turned on; reacting only to
    // the one turned on runs exactly one of the two handlers per change.
    connect(rbEmbeddedPDF, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbEmbeddedPDFClick();
    });
    connect(rbWordOffice, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbWordOfficeClick();
    });
    connect(btnSOffice, &QPushButton::clicked, this, &TfrmUstawHaslo::WybierzSOffice);

    // Runs after every connection is made, so the toggles that Wczytaj causes already switch the
    // dependent controls.
    Wczytaj();
    // in network mode the backup page is gone from the start, so that nothing on it is edited
    if (m_bazaSieciowa)
        TabbedNotebook1->removeTab(1);
}

void TfrmUstawHaslo::Wczytaj()
{
    cbUstawHaslo->setChecked(Uhl);
    // the stored password is kept as a salted hash: the fields start empty, and OK with both
    // still empty keeps it
    Edit1->clear();
    Edit2->clear();
    // In network mode the backup spin boxes keep their defaults, and Zatwierdz does not read them
    // either.
    if (!m_bazaSieciowa) {
        rxsePoIluDniachPrzypominacArchiwizacje->setValue(PoIluDniachPrzypominacArchiwizacje);
        rxseCzasWymuszaniaArchiwizacji->setValue(CzasWymuszaniaArchiwizacji);
    }
    // A stored method outside 0 to 4 leaves every button off. Zatwierdz then keeps the stored
    // value unless the user picks a method.
    if (MetodaPobierania2024 >= 0 && MetodaPobierania2024 < 5)
        rbMetoda[MetodaPobierania2024]->setChecked(true);
    cbTrybHTTP->setChecked(TrybHTTP);
    cbPodpowiadajKontrahenta->setChecked(PodpowiadajKontrahenta);
    cbWydrukDoRoboczego->setChecked(WydrukDoRoboczego);
    cbDozwoloneSaldoUjemne->setChecked(DozwoloneSaldoUjemne);
    cbDuzaData->setChecked(DuzaData);
    cbUstawDateWalutyMT940->setChecked(UstawDateWalutyMT940);
    cbMT940PobierzKursWaluty->setChecked(MT940PobierzKursWaluty);
    cbUTF8MT940->setChecked(UTF8MT940);
    // two exclusive buttons: set the one that is on last, so that it wins
    rbUstawDateWalutyToDataUslugiJPKFA->setChecked(UstawDateWalutyToDataUslugiJPKFA);
    rbUstawDateWalutyJPKFA->setChecked(UstawDateWalutyJPKFA);
    cbJPKFAPobierzKursWaluty->setChecked(JPKFAPobierzKursWaluty);
    // Id 0 means no table type is chosen and shows an empty field instead of looking up a name.
    edtRodzajeTabel->setText(MT940IDRodzajeTabel ? NazwaRodzajuTabeli(MT940IDRodzajeTabel) : QString());
    edtRodzajeTabelJPKFA->setText(JPKFAIDRodzajeTabel ? NazwaRodzajuTabeli(JPKFAIDRodzajeTabel) : QString());
    // Exactly one PDF button ends up checked. The enabling below is also set directly, because
    // toggled fires only on a change.
    rbEmbeddedPDF->setChecked(EmbeddedPDF);
    rbWordOffice->setChecked(!EmbeddedPDF);
    feSOffice->setText(SOfficeFilePath);
    lblSOffice->setEnabled(!EmbeddedPDF);
    feSOffice->setEnabled(!EmbeddedPDF);
    btnSOffice->setEnabled(!EmbeddedPDF);
    cbOpenPDF->setChecked(OpenPDF);
    // Called directly for the same reason: when a check box keeps its state, toggled does not
    // fire, and the table-type controls would keep their default enabling.
    cbMT940PobierzKursWalutyClick();
    cbJPKFAPobierzKursWalutyClick();
}

void TfrmUstawHaslo::showEvent(QShowEvent *zdarzenie)
{
    QDialog::showEvent(zdarzenie);
    // FormShow runs on the first show only, so any later show keeps the page and focus as the user
    // left them.
    if (!m_pokazano) {
        m_pokazano = true;
        FormShow();
    }
}

void TfrmUstawHaslo::FormShow()
{
    // Opens on the password page with focus on its check box.
    TabbedNotebook1->setCurrentIndex(0);
    cbUstawHaslo->setFocus();
}

void TfrmUstawHaslo::BitBtn3Click()
{
    QString NowyStyl = WybierzStyl();
    // The new style goes into StylProgramu at once, not through Zatwierdz, so it stays even if the
    // dialog is then cancelled; an empty or unchanged choice does nothing.
    if (!NowyStyl.isEmpty() && NowyStyl != StylProgramu) {
        StylProgramu = NowyStyl;
        KomunikatInformacja(QStringLiteral("Zmieniono styl na \"") + NowyStyl
                            + QStringLiteral("\", ale zmiana odniesie skutek dopiero po ponownym uruchomienu programu."));
    }
    NowyStyl.clear();
}

void TfrmUstawHaslo::bbtnListaRodzajTabeliClick()
{
    // The chooser returns 0 when nothing was chosen, which leaves the setting and the field as
    // they were. A chosen id is stored in the global at once, outside Zatwierdz.
    const int id = WybierzRodzajTabeli(true);
    if (id != 0) {
        MT940IDRodzajeTabel = id;
        edtRodzajeTabel->setText(NazwaRodzajuTabeli(id));
    }
}

void TfrmUstawHaslo::bbtnListaRodzajTabeliJPKFAClick()
{
    // Works like the MT-940 list, for the JPK FA table type.
    const int id = WybierzRodzajTabeli(true);
    if (id != 0) {
        JPKFAIDRodzajeTabel = id;
        edtRodzajeTabelJPKFA->setText(NazwaRodzajuTabeli(id));
    }
}

void TfrmUstawHaslo::cbMT940PobierzKursWalutyClick()
{
    // The table-type field and its button are usable only while automatic rate entry is ticked.
    const bool wlaczone = cbMT940PobierzKursWaluty->isChecked();
    edtRodzajeTabel->setEnabled(wlaczone);
    bbtnListaRodzajTabeli->setEnabled(wlaczone);
}

void TfrmUstawHaslo::cbJPKFAPobierzKursWalutyClick()
{
    const bool wlaczone = cbJPKFAPobierzKursWaluty->isChecked();
    edtRodzajeTabelJPKFA->setEnabled(wlaczone);
    bbtnListaRodzajTabeliJPKFA->setEnabled(wlaczone);
}

void TfrmUstawHaslo::rbEmbeddedPDFClick()
{
    // The SOFFICE path controls matter only for the external method, so they are disabled here and
    // enabled again by rbWordOfficeClick.
    lblSOffice->setEnabled(false);
    feSOffice->setEnabled(false);
    btnSOffice->setEnabled(false);
}

void TfrmUstawHaslo::rbWordOfficeClick()
{
    lblSOffice->setEnabled(true);
    feSOffice->setEnabled(true);
    btnSOffice->setEnabled(true);
}

void TfrmUstawHaslo::WybierzSOffice()
{
    ParametryDialoguPliku p;
    p.tytul = QStringLiteral("Plik SOFFICE");
    p.filtr = QStringLiteral("Pliki SOFFICE (soffice soffice.bin);;Wszystkie zbiory (*)");
    const QString obecny = feSOffice->text().trimmed();
    // A path already typed supplies the starting folder and the proposed name; an empty field
    // leaves both to the dialog's defaults.
    if (!obecny.isEmpty()) {
        p.folder = QFileInfo(obecny).absolutePath();
        p.nazwa = obecny;
    }
    const QString plik = WybierzPlikDoOtwarcia(p);
    // An empty result, as from a cancelled dialog, keeps the typed path.
    if (!plik.isEmpty())
        feSOffice->setText(plik);
}

// Copies every control into its global; it is reached only from OK, after PolaPrzyjete has passed.
void TfrmUstawHaslo::Zatwierdz()
{
    Uhl = cbUstawHaslo->isChecked();
    // With the box ticked there are three cases. Both fields empty while a password is stored
    // keeps that password. Equal fields store the typed text and report it. Different fields
    // report an error, clear the password and turn protection off. With the box unticked the
    // password is always cleared.
    if (Uhl) {
        if (Edit1->text().isEmpty() && Edit2->text().isEmpty() && !Drwsp.isEmpty()) {
            // both fields left empty: the password already set stays as it is
        } else if (Edit1->text() == Edit2->text()) {
            Drwsp = Edit1->text();
            KomunikatInformacja(QStringLiteral("Hasło zostało włączone."));
        } else {
            KomunikatBlad(QStringLiteral("Błędnie powtórzone hasło.\r\nHasło NIE zostało włączone."));
            Drwsp.clear();
            Uhl = false;
        }
    } else {
        Drwsp.clear();
    }
    if (!m_bazaSieciowa) {
        PoIluDniachPrzypominacArchiwizacje = rxsePoIluDniachPrzypominacArchiwizacje->value();
        CzasWymuszaniaArchiwizacji = rxseCzasWymuszaniaArchiwizacji->value();
    }
    // checkedId is -1 when no method button is on, and the stored method is then left as it was.
    if (grMetoda->checkedId() >= 0)
        MetodaPobierania2024 = grMetoda->checkedId();
    TrybHTTP = cbTrybHTTP->isChecked();
    PodpowiadajKontrahenta = cbPodpowiadajKontrahenta->isChecked();
    WydrukDoRoboczego = cbWydrukDoRoboczego->isChecked();
    DozwoloneSaldoUjemne = cbDozwoloneSaldoUjemne->isChecked();
    DuzaData = cbDuzaData->isChecked();
    UstawDateWalutyMT940 = cbUstawDateWalutyMT940->isChecked();
    MT940PobierzKursWaluty = cbMT940PobierzKursWaluty->isChecked();
    UTF8MT940 = cbUTF8MT940->isChecked();
    // Both JPK FA flags are stored from their buttons, so at most one is true; both are false when
    // neither button was on.
    UstawDateWalutyJPKFA = rbUstawDateWalutyJPKFA->isChecked();
    UstawDateWalutyToDataUslugiJPKFA = rbUstawDateWalutyToDataUslugiJPKFA->isChecked();
    JPKFAPobierzKursWaluty = cbJPKFAPobierzKursWaluty->isChecked();
    // EmbeddedPDF false means the external method. The path is saved as typed, untrimmed, in
    // either case.
    EmbeddedPDF = rbEmbeddedPDF->isChecked();
    OpenPDF = cbOpenPDF->isChecked();
    SOfficeFilePath = feSOffice->text();
}

// Runs the dialog modally. The result is not needed, because OK has already stored everything
// through Zatwierdz.
void EdytujUstawienia()
{
    TfrmUstawHaslo okno(QApplication::activeWindow());
    okno.exec();
}
