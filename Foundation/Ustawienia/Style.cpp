/*
 * Keeps a fixed table of named palettes and applies one over the standard palette of the current
 * application style, either to the whole application or to one window. A name is found by exact,
 * case-sensitive comparison with the table. An entry whose okno value is 0 leaves the base palette
 * unchanged.
 */
#include "Ustawienia/Style.h"

#include "Uslugi/Komunikaty.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

// Colours are 32-bit ARGB values as taken by QColor::fromRgba.
struct OpisStylu {
    const char *nazwa;
    // window, base, alternate base, text, button, highlight, highlighted text
    QRgb okno, baza, bazaAlt, tekst, przycisk, wyroznienie, tekstWyroznienia;
};

// "Windows" keeps the platform's own palette; the others are ours.
const OpisStylu Style[] = {
    {"Windows", 0, 0, 0, 0, 0, 0, 0},
    {"Iceberg Classico", 0xFFE9EEF3, 0xFFFFFFFF, 0xFFF3F6F9, 0xFF1E2A36, 0xFFDDE5ED, 0xFF3D7AB8, 0xFFFFFFFF},
    {"Amethyst Kamri", 0xFFE8E4EE, 0xFFFFFFFF, 0xFFF2EFF6, 0xFF2A2135, 0xFFD9D2E4, 0xFF7A5BA6, 0xFFFFFFFF},
    {"Sapphire Kamri", 0xFFDCE6F2, 0xFFFFFFFF, 0xFFEDF2F8, 0xFF142338, 0xFFC9D8EA, 0xFF1F5FA8, 0xFFFFFFFF},
    {"Emerald Light Slate", 0xFFE3ECE7, 0xFFFFFFFF, 0xFFF0F5F2, 0xFF1B2E24, 0xFFD0E0D6, 0xFF2E8A5A, 0xFFFFFFFF},
    {"Carbon", 0xFF2B2D30, 0xFF1E1F22, 0xFF26282B, 0xFFE4E6E9, 0xFF3A3D41, 0xFF4A88C7, 0xFFFFFFFF},
    {"Charcoal Dark Slate", 0xFF32383E, 0xFF262B30, 0xFF2D3338, 0xFFE0E4E8, 0xFF414950, 0xFF5C8FBF, 0xFFFFFFFF},
};

// Case-sensitive, so "carbon" is not found.
const OpisStylu *Znajdz(const QString &nazwa)
{
    for (const OpisStylu &s : Style)
        if (nazwa == QLatin1String(s.nazwa))
            return &s;
    return nullptr;
}

// The text colour is used for four roles. Disabled text uses the same colour with alpha 110 out of
// 255.
QPalette Paleta(const OpisStylu &s, const QPalette &bazowa)
{
    if (s.okno == 0)
        return bazowa;
    QPalette p = bazowa;
    p.setColor(QPalette::Window, QColor::fromRgba(s.okno));
    p.setColor(QPalette::Base, QColor::fromRgba(s.baza));
    p.setColor(QPalette::AlternateBase, QColor::fromRgba(s.bazaAlt));
    p.setColor(QPalette::Text, QColor::fromRgba(s.tekst));
    p.setColor(QPalette::WindowText, QColor::fromRgba(s.tekst));
    p.setColor(QPalette::ButtonText, QColor::fromRgba(s.tekst));
    p.setColor(QPalette::ToolTipText, QColor::fromRgba(s.tekst));
    p.setColor(QPalette::Button, QColor::fromRgba(s.przycisk));
    p.setColor(QPalette::Highlight, QColor::fromRgba(s.wyroznienie));
    p.setColor(QPalette::HighlightedText, QColor::fromRgba(s.tekstWyroznienia));
    QColor wylaczony = QColor::fromRgba(s.tekst);
    wylaczony.setAlpha(110);
    p.setColor(QPalette::Disabled, QPalette::Text, wylaczony);
    p.setColor(QPalette::Disabled, QPalette::WindowText, wylaczony);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, wylaczony);
    return p;
}

} // namespace

// Names come back in table order.
QStringList NazwyStylow()
{
    QStringList nazwy;
    for (const OpisStylu &s : Style)
        nazwy << QString::fromLatin1(s.nazwa);
    return nazwy;
}

bool JestStyl(const QString &nazwa)
{
    return Znajdz(nazwa) != nullptr;
}

bool UstawStyl(const QString &nazwa, bool pokazBlad)
{
    const OpisStylu *s = Znajdz(nazwa);
    if (!s) {
        if (pokazBlad)
            KomunikatBlad(QStringLiteral("Nie znaleziono stylu \"%1\".").arg(nazwa));
        return false;
    }
    // Without a QApplication, a known name reports success and changes nothing.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    // If Fusion cannot be created, the current style stays and the palette is still built from
    // that style's standard palette.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // The palette is set after the style, so its base is the standard palette of the style just
    // set.
    QApplication::setPalette(Paleta(*s, QApplication::style()->standardPalette()));
    return true;
}

bool UstawStylOkna(QWidget *okno, const QString &nazwa)
{
    const OpisStylu *s = Znajdz(nazwa);
    if (!s || !okno)
        return false;
    // Only the window's palette changes; its style is not changed, and the base comes from the
    // application's current style.
    okno->setPalette(Paleta(*s, QApplication::style()->standardPalette()));
    return true;
}
