#pragma once
// Global state of the program: folders, version strings, the current company and view,
// the settings of both Config.ini files and the memory of dialogs. Every window reads and
// writes these directly; the settings part is read at start and written at the end.
#include "Uslugi/Komunikaty.h" // TrybSerwisowy
#include "Uslugi/Typy.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

class QWidget;

// ---- version, set from the build's version at start -------------------------------------
extern QString WersjaProgramu;   // "ver." + major + "." + minor (2 digits)
extern QString WersjaPelna;      // major.minor(2).release(2)
extern QString Rewizja;          // release (2 digits)

// ---- folders and locations (no trailing separator unless said) --------------------------
extern QString FolderProgramu;       // folder of the program file, ends with "/"
extern QString DyskWindows;          // the home folder stands in for the Windows drive
extern QString FolderRoboczy;        // working folder
extern QString FolderDanych;         // data folder
extern QString LokalizacjaSieciowa;  // first line of fnet.cfg as read; empty = local database
extern QString LokalizacjaBazy;      // LokalizacjaSieciowa when not blank, else FolderDanych
extern QString FolderWydrukow;       // report output folder
// TrybSerwisowy, Serwis.txt present in the program folder: Uslugi/Komunikaty.h
extern QString DomenaWitryny;        // the maker's web host
extern QString NazwaDystrybutora;
extern QStringList NazwyRejestrow;   // "sprzedaż", "zakupy", "rachunki walutowe"
extern QStringList ListaGrup;        // document groups for the group filters

// ---- shared settings (data-folder Config.ini) -------------------------------------------
extern int IDFirma;
extern int IDRachunkiWal218;
extern int TrybPracy;
extern bool RejestrujOperacje;
extern bool CiagleWprowadzanieDokumentow;
extern bool DozwoloneSaldoUjemne;
extern int PoIluDniachPrzypominacArchiwizacje;
extern int CzasWymuszaniaArchiwizacji;
extern int WartosciImportowaneJPKFA;
extern QString EmailKlienta;
extern QString NIPKlienta;
extern bool PodpowiadajKontrahenta;
extern bool PokazKopiujBazeDoPliku;
extern bool UstawDateWalutyMT940;
extern bool MT940PobierzKursWaluty;
extern int MT940IDRodzajeTabel;
extern bool UTF8MT940;
extern bool UstawDateWalutyJPKFA;
extern bool UstawDateWalutyToDataUslugiJPKFA;
extern bool JPKFAPobierzKursWaluty;
extern int JPKFAIDRodzajeTabel;

// ---- workstation settings (working-folder Config.ini) -----------------------------------
extern bool Uhl;                      // ask for the start-up password
extern QString Drwsp;                 // the start-up password (plain text in memory)
extern int MetodaPobierania2024;      // download method 0..4
extern bool TrybHTTP;                 // rate files from the plain-HTTP address
extern bool DuzaData;                 // calendar in a dialog window
extern bool WydrukDoRoboczego;        // report outputs go to the working folder
extern bool PowtarzajOznaczenieOperacji;
extern bool OpenPDF;
extern bool EmbeddedPDF;
extern QString SOfficeFilePath;
extern QString FolderPlikowPDF;

// ---- current view and company -----------------------------------------------------------
extern int WybranyRodzajDokumentu;
extern QColor KolorWidoku, KolorWidokuJasny;
extern QString FirmaNazwa1, FirmaNazwa2, FirmaUlica, FirmaNumerDomu, FirmaMiejscowosc,
    FirmaKodPocztowy, FirmaNIP;
extern bool TrybSaldaPLN;
extern bool ZamknijBezPytania;
extern bool WymuszonaArchiwizacja;
extern bool UsunUkladKolumn;
extern bool ZmienionoGrupy;
extern QString PorzadekRejestru;

// ---- proposals and memory of dialogs ----------------------------------------------------
extern QDate DomyslnaDataDokumentu;
extern QDate DomyslnyTerminPlatnosci;
extern QDate DomyslnaDataPrzeliczenia;
extern QDate DomyslnaDataRozliczenia;
extern QDate DomyslnaDataOperacji;
extern int DomyslnaWalutaDokumentu;
extern int OstatniKontrahent;
extern QString OstatniaSzukanaFraza;
extern QString NumerRozliczanegoDokumentu;
extern int PolozenieEdytoraOperacjiLeft, PolozenieEdytoraOperacjiTop;
extern QString NowyStyl;
extern QString StylProgramu;

// ---- reports and exports ----------------------------------------------------------------
extern QDate WyciagDataOd, WyciagDataDo;
extern bool WyciagFiltrowanie;
extern QString WyciagRodzajOperacji;   // "ALL", "WPL", "WYP"
extern Money WyciagWartoscOd, WyciagWartoscDo;
extern int WyciagIDKontrahent;
extern QString WyciagFrazaOpisu;
extern bool WyciagRoznicaFIFO, WyciagRoznicaAVG;
extern bool TrwaWydrukWyciagu;
extern bool ZestawienieWgDokumentow;
extern bool WydrukBezposredni, WydrukDoPDF;
extern QDate EksportDataOd, EksportDataDo;

// ---- import and posting runs ------------------------------------------------------------
extern bool MT940OperacjaDodana;
extern bool LogZmianyKursuOtwarty;
extern bool LogZmianyKursuNiepusty;

// ---- windows tested by other windows (null while closed) --------------------------------
extern QWidget *frmRozliczenie;
extern QWidget *frmKontrahent;

// Gives every global above (except folders and version strings) its start value;
// "today" is the date of the call.
void UstawWartosciPoczatkowe();
