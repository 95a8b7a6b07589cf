/*
 * Installs recording handlers into the desktop seam for the object's lifetime; the destructor puts
 * back the handlers they replaced.
 */
#include "NagranaPowloka.h"

NagranaPowloka::NagranaPowloka()
{
    ObslugaPowloki o;
    o.Otworz = [this](const QUrl &adres) {
        otwarte << adres;
        return true;
    };
    o.Drukuj = [this](const QString &plik) {
        drukowane << plik;
        return true;
    };
    // Both dialog handlers append to one list, so its order is the order in which the dialogs were
    // asked.
    o.PlikDoZapisu = [this](const ParametryDialoguPliku &p) {
        dialogi << p;
        return odpowiedzZapisu;
    };
    o.PlikDoOtwarcia = [this](const ParametryDialoguPliku &p) {
        dialogi << p;
        return odpowiedzOtwarcia;
    };
    m_poprzednia = UstawObslugePowloki(o);
}

NagranaPowloka::~NagranaPowloka()
{
    UstawObslugePowloki(m_poprzednia);
}
