/*
 * Defines every global of the program's shared state, with start values, and gives the reset that
 * puts them back to those values. Start-up calls UstawWartosciPoczatkowe before it reads the two
 * Config.ini files and Styl.txt, so the readers begin from these defaults. Folder, location and
 * version globals are outside the reset and are set by the start-up code. Windows read and write
 * all of these directly, so nothing here guards the order of access.
 */
#include "Ustawienia/Zmienne.h"

QString WersjaProgramu, WersjaPelna, Rewizja;

QString FolderProgramu, DyskWindows, FolderRoboczy, FolderDanych, LokalizacjaSieciowa,
    LokalizacjaBazy, FolderWydrukow;
QString DomenaWitryny, NazwaDystrybutora;
QStringList NazwyRejestrow, ListaGrup;

// The initialisers from IDFirma to FolderPlikowPDF equal the values UstawWartosciPoczatkowe
// assigns, so a new setting needs the same default in both places.
int IDFirma = 0;
int IDRachunkiWal218 = 0;
int TrybPracy = 1;
bool RejestrujOperacje = false;
bool CiagleWprowadzanieDokumentow = false;
bool DozwoloneSaldoUjemne = false;
int PoIluDniachPrzypominacArchiwizacje = 7;
int CzasWymuszaniaArchiwizacji = 30;
int WartosciImportowaneJPKFA = 1;
QString EmailKlienta, NIPKlienta;
bool PodpowiadajKontrahenta = true;
bool PokazKopiujBazeDoPliku = false;
bool UstawDateWalutyMT940 = true;
bool MT940PobierzKursWaluty = true;
int MT940IDRodzajeTabel = 30;
bool UTF8MT940 = true;
bool UstawDateWalutyJPKFA = true;
bool UstawDateWalutyToDataUslugiJPKFA = false;
bool JPKFAPobierzKursWaluty = false;
int JPKFAIDRodzajeTabel = 30;

bool Uhl = false;
QString Drwsp;
int MetodaPobierania2024 = 4;
bool TrybHTTP = false;
bool DuzaData = false;
bool WydrukDoRoboczego = true;
bool PowtarzajOznaczenieOperacji = false;
bool OpenPDF = true;
bool EmbeddedPDF = true;
QString SOfficeFilePath, FolderPlikowPDF;

int WybranyRodzajDokumentu = 0;
// Default-constructed colours are invalid until the reset makes them opaque black.
QColor KolorWidoku, KolorWidokuJasny;
QString FirmaNazwa1, FirmaNazwa2, FirmaUlica, FirmaNumerDomu, FirmaMiejscowosc,
    FirmaKodPocztowy, FirmaNIP;
bool TrybSaldaPLN = false;
bool ZamknijBezPytania = false;
bool WymuszonaArchiwizacja = false;
bool UsunUkladKolumn = false;
bool ZmienionoGrupy = true;
QString PorzadekRejestru;

// These dates stay null until UstawWartosciPoczatkowe fills them from the day of its call.
QDate DomyslnaDataDokumentu, DomyslnyTerminPlatnosci, DomyslnaDataPrzeliczenia,
    DomyslnaDataRozliczenia, DomyslnaDataOperacji;
int DomyslnaWalutaDokumentu = 0;
int OstatniKontrahent = 0;
QString OstatniaSzukanaFraza, NumerRozliczanegoDokumentu;
int PolozenieEdytoraOperacjiLeft = 0, PolozenieEdytoraOperacjiTop = 0;
QString NowyStyl, StylProgramu;

QDate WyciagDataOd, WyciagDataDo;
bool WyciagFiltrowanie = false;
QString WyciagRodzajOperacji;
Money WyciagWartoscOd = 0, WyciagWartoscDo = 0;
int WyciagIDKontrahent = 0;
QString WyciagFrazaOpisu;
bool WyciagRoznicaFIFO = false, WyciagRoznicaAVG = false;
bool TrwaWydrukWyciagu = false;
bool ZestawienieWgDokumentow = false;
bool WydrukBezposredni = false, WydrukDoPDF = false;
QDate EksportDataOd, EksportDataDo;

bool MT940OperacjaDodana = false;
bool LogZmianyKursuOtwarty = false;
bool LogZmianyKursuNiepusty = false;

QWidget *frmRozliczenie = nullptr;
QWidget *frmKontrahent = nullptr;

// Runs again on each InicjalizacjaZmiennych call, so a second start-up in one process also begins
// from these values.
void UstawWartosciPoczatkowe()
{
    // The date is read once, so every date derived below comes from the same day even if midnight
    // passes during the call.
    const QDate dzis = QDate::currentDate();

    IDFirma = 0;
    IDRachunkiWal218 = 0;
    TrybPracy = 1;
    RejestrujOperacje = false;
    CiagleWprowadzanieDokumentow = false;
    DozwoloneSaldoUjemne = false;
    PoIluDniachPrzypominacArchiwizacje = 7;
    CzasWymuszaniaArchiwizacji = 30;
    WartosciImportowaneJPKFA = 1;
    EmailKlienta.clear();
    NIPKlienta.clear();
    PodpowiadajKontrahenta = true;
    PokazKopiujBazeDoPliku = false;
    UstawDateWalutyMT940 = true;
    MT940PobierzKursWaluty = true;
    MT940IDRodzajeTabel = 30;
    UTF8MT940 = true;
    UstawDateWalutyJPKFA = true;
    UstawDateWalutyToDataUslugiJPKFA = false;
    JPKFAPobierzKursWaluty = false;
    JPKFAIDRodzajeTabel = 30;

    Uhl = false;
    Drwsp.clear();
    MetodaPobierania2024 = 4;
    TrybHTTP = false;
    DuzaData = false;
    WydrukDoRoboczego = true;
    PowtarzajOznaczenieOperacji = false;
    OpenPDF = true;
    EmbeddedPDF = true;
    SOfficeFilePath.clear();
    FolderPlikowPDF.clear();

    WybranyRodzajDokumentu = 0;
    // fromRgb with a plain QRgb sets alpha to 255, so both colours become valid opaque black
    // rather than invalid.
    KolorWidoku = QColor::fromRgb(0);
    KolorWidokuJasny = QColor::fromRgb(0);
    FirmaNazwa1.clear(); FirmaNazwa2.clear(); FirmaUlica.clear(); FirmaNumerDomu.clear();
    FirmaMiejscowosc.clear(); FirmaKodPocztowy.clear(); FirmaNIP.clear();
    TrybSaldaPLN = false;
    ZamknijBezPytania = false;
    WymuszonaArchiwizacja = false;
    UsunUkladKolumn = false;
    ZmienionoGrupy = true;
    // The initialiser above leaves this empty; only the reset gives it this two-column order.
    PorzadekRejestru = QStringLiteral("rejestr.data,rejestr.numer");

    DomyslnaDataDokumentu = dzis;
    DomyslnyTerminPlatnosci = dzis;
    DomyslnaDataPrzeliczenia = dzis;
    DomyslnaDataRozliczenia = dzis;
    // Operation date proposal: 30 days before the call's day, while the other document dates get
    // the day itself.
    DomyslnaDataOperacji = dzis.addDays(-30);
    DomyslnaWalutaDokumentu = 0;
    OstatniKontrahent = 0;
    OstatniaSzukanaFraza.clear();
    NumerRozliczanegoDokumentu.clear();
    PolozenieEdytoraOperacjiLeft = 0;
    PolozenieEdytoraOperacjiTop = 0;
    NowyStyl.clear();
    StylProgramu.clear();

    // The default statement period runs 31 days back through today.
    WyciagDataOd = dzis.addDays(-31);
    WyciagDataDo = dzis;
    WyciagFiltrowanie = false;
    WyciagRodzajOperacji = QStringLiteral("ALL");
    WyciagWartoscOd = 0;
    // A range of 0 up to 999999999 whole units, scaled by SkalaKwoty into Money's stored unit, so
    // the default filter lets through every amount below that bound.
    WyciagWartoscDo = Money(999999999) * SkalaKwoty;
    WyciagIDKontrahent = 0;
    WyciagFrazaOpisu.clear();
    WyciagRoznicaFIFO = false;
    WyciagRoznicaAVG = false;
    TrwaWydrukWyciagu = false;
    ZestawienieWgDokumentow = false;
    WydrukBezposredni = false;
    WydrukDoPDF = false;
    // The default export period is one year: 365 days back through today.
    EksportDataOd = dzis.addDays(-365);
    EksportDataDo = dzis;

    MT940OperacjaDodana = false;
    LogZmianyKursuOtwarty = false;
    LogZmianyKursuNiepusty = false;

    // Null means the window is closed, which other windows test before they use it.
    frmRozliczenie = nullptr;
    frmKontrahent = nullptr;
}
