#!/usr/bin/env python3
"""Turns the manual's HTML sources into PDFs with LibreOffice: every page with its number
("Strona N z M") in the footer, and the contents page with the page of every chapter and of
every section it lists.

Run by BudujPdf.cmake as

    SkladPdf.py [--pdftotext <pdftotext>] <soffice> <profile folder> <output folder> <file.html> [...]

LibreOffice's HTML import reads pages, headings, tables and pictures well, but it knows no
page numbers: it gives no footer to left pages and keeps a table of contents as plain links.
So each HTML file is first imported into an ODT document, whose page style gets the footer on
both sides; the document is written as PDF once with "00" for every page of the contents, the
headings are looked up in that PDF (pdftotext), and it is written again with their pages. A
chapter (h1) always starts a page and the contents fit on the title page, so the numbers do
not move anything they point to.

In the HTML source a page of the contents is written as @STRONA:<anchor>@, the anchor being the
name of the <a> in a chapter's h1 or in a section's h2. A chapter is found as the page that
starts with its heading; a section as the first page, from its chapter's page on, that holds
its heading as a line of its own. A heading that cannot be found, or contents that run past
the title page, fail the build: a contents page with a wrong number is worse than none.
"""
import html
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import urllib.parse
import zipfile

ZNACZNIK = re.compile(r"@STRONA:([A-Za-z0-9_-]+)@")

# the footer of every page, centred, in the manual's font
STYL_STOPKI = (
    '<style:style style:name="QxStopka" style:family="paragraph">'
    '<style:paragraph-properties fo:text-align="center" fo:margin-top="0.2cm"/>'
    '<style:text-properties style:font-name="Liberation Sans" fo:font-family="&apos;Liberation Sans&apos;" '
    'fo:font-size="8pt" fo:color="#555555"/></style:style>'
)
TRESC_STOPKI = (
    '<text:p text:style-name="QxStopka">Strona <text:page-number text:select-page="current">1</text:page-number>'
    ' z <text:page-count>1</text:page-count></text:p>'
)


# the longest one LibreOffice conversion may take, in seconds
CZAS_KONWERSJI = 600


def soffice(program, profil, format_, folder, plik, filtr=None):
    polecenie = [program, "-env:UserInstallation=file://" + profil, "--headless", "--norestore", "--nologo"]
    if filtr:
        polecenie.append("--infilter=" + filtr)
    polecenie += ["--convert-to", format_, "--outdir", folder, plik]
    # soffice is a wrapper that starts soffice.bin: both go into a process group of their own,
    # so that a conversion that hangs is ended whole; a soffice.bin left behind would hold the
    # profile and take over the conversions of later builds
    with subprocess.Popen(polecenie, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=os.path.dirname(plik),
                          start_new_session=True) as proces:
        try:
            wyjscie, _ = proces.communicate(timeout=CZAS_KONWERSJI)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(proces.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            wyjscie, _ = proces.communicate()
            raise SystemExit("SkladPdf.py: LibreOffice nie skończył konwersji %s w %d s i został zatrzymany\n%s"
                             % (plik, CZAS_KONWERSJI, wyjscie.decode("utf-8", "replace")))
    return proces.returncode, wyjscie.decode("utf-8", "replace")


def przepisz_odt(zrodlo, cel, zmiany):
    """Copies the ODT zrodlo to cel, passing the named XML members through the functions of zmiany."""
    with zipfile.ZipFile(zrodlo) as we, zipfile.ZipFile(cel + ".tmp", "w") as wy:
        for info in we.infolist():
            dane = we.read(info.filename)
            if info.filename in zmiany:
                dane = zmiany[info.filename](dane.decode("utf-8")).encode("utf-8")
            # the mimetype member stays first and uncompressed
            wy.writestr(info, dane, compress_type=zipfile.ZIP_STORED if info.filename == "mimetype"
                        else zipfile.ZIP_DEFLATED)
    os.replace(cel + ".tmp", cel)


def dodaj_stopke(style):
    """Every master page gets the footer on right and left pages alike."""
    if "QxStopka" in style:
        return style
    style = style.replace("<office:automatic-styles>", "<office:automatic-styles>" + STYL_STOPKI, 1)
    if "QxStopka" not in style:
        style = style.replace("<office:automatic-styles/>",
                              "<office:automatic-styles>" + STYL_STOPKI + "</office:automatic-styles>", 1)

    stopki = ("<style:footer>" + TRESC_STOPKI + "</style:footer>"
              "<style:footer-left>" + TRESC_STOPKI + "</style:footer-left>")

    def strona(m):
        srodek = m.group(3) or ""
        srodek = re.sub(r"<style:footer(?:-left)?\b[^>]*?/>", "", srodek)
        srodek = re.sub(r"<style:footer(?:-left)?\b[^>]*>.*?</style:footer(?:-left)?>", "", srodek, flags=re.S)
        return m.group(1) + ">" + srodek + stopki + "</style:master-page>"

    style = re.sub(r"(<style:master-page\b[^>]*?)(/>|>(.*?)</style:master-page>)", strona, style, flags=re.S)
    # room for the footer in every page layout
    style = re.sub(r"<style:footer-style\s*/>",
                   '<style:footer-style><style:header-footer-properties fo:min-height="0.6cm" '
                   'fo:margin-top="0.3cm"/></style:footer-style>', style)
    if "QxStopka" not in style or "<style:footer-left>" not in style:
        raise SystemExit("SkladPdf.py: nie udało się dodać stopki do stylów dokumentu")
    return style


def wpisz_strony(strony, odt):
    """The pages of the contents, and the pictures linked by absolute paths: the import links them
    relative to where it wrote the ODT, and the document is written again elsewhere."""
    def zmiana(tresc):
        tresc = ZNACZNIK.sub(lambda m: str(strony.get(m.group(1), "00")), tresc)
        return re.sub(r'xlink:href="(\.\./[^"]*)"',
                      lambda m: 'xlink:href="%s"' % html.escape(
                          "file://" + urllib.parse.quote(os.path.normpath(os.path.join(odt, html.unescape(m.group(1)))))),
                      tresc)
    return zmiana


# the pdftotext program (--pdftotext <path>; else the one on the search path)
PDFTOTEXT = "pdftotext"


def tekst_stron(pdf):
    wynik = subprocess.run([PDFTOTEXT, "-enc", "UTF-8", "-layout", pdf, "-"], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=300)
    if wynik.returncode != 0:
        raise SystemExit("SkladPdf.py: pdftotext nie odczytał " + pdf + ": " + wynik.stderr.decode("utf-8", "replace"))
    return wynik.stdout.decode("utf-8").split("\f")


def proste(tekst):
    return " ".join(tekst.replace("\u00a0", " ").split())


class Naglowek:
    """A heading the contents may point at: its level (1 a chapter, 2 a section), its text, and
    for a section the anchor of the chapter it stands in (None when that h1 has none)."""

    def __init__(self, poziom, tekst, rozdzial=None):
        self.poziom, self.tekst, self.rozdzial = poziom, tekst, rozdzial


def naglowki(zrodlo_html):
    """anchor -> the Naglowek (h1 or h2) that holds it."""
    wynik = {}
    rozdzial = None
    for m in re.finditer(r"<h([12])\b[^>]*>(.*?)</h\1>", zrodlo_html, flags=re.S | re.I):
        poziom, wnetrze = int(m.group(1)), m.group(2)
        kotwica = re.search(r'<a\s+name="([^"]+)"', wnetrze, flags=re.I)
        nazwa = kotwica.group(1) if kotwica else None
        if poziom == 1:
            rozdzial = nazwa
        if nazwa:
            wynik[nazwa] = Naglowek(poziom, proste(html.unescape(re.sub(r"<[^>]+>", "", wnetrze))),
                                    rozdzial if poziom == 2 else None)
    return wynik


def strona_rozdzialu(naglowek, strony_pdf):
    """The first page (after the contents) that starts with the chapter's heading, or None."""
    for nr, strona in enumerate(strony_pdf, start=1):
        if nr > 1 and proste(strona).startswith(naglowek.tekst):
            return nr
    return None


def strona_sekcji(naglowek, od, strony_pdf):
    """The first page from `od` on (never the contents) where the section's heading stands as a
    line of its own, or None."""
    for nr, strona in enumerate(strony_pdf, start=1):
        if nr > 1 and nr >= od and any(proste(w) == naglowek.tekst for w in strona.split("\n")):
            return nr
    return None


def spis_na_pierwszej_stronie(kotwice, spis, strony_pdf):
    """Fails when the contents, written with "00" for every page, run past the title page: a page
    after it that holds an entry would be taken for the chapter that entry names, and every
    number after it would be wrong."""
    teksty = [spis[k].tekst for k in kotwice if k in spis]
    for nr, strona in enumerate(strony_pdf[1:], start=2):
        for wiersz in strona.split("\n"):
            w = proste(wiersz)
            if w.endswith(" 00") and any(t.startswith(w[:-3]) for t in teksty):
                raise SystemExit("SkladPdf.py: spis treści nie mieści się na pierwszej stronie (ciąg dalszy na "
                                 "stronie %d: „%s”)" % (nr, w))


def strony_naglowkow(kotwice, spis, strony_pdf):
    wynik = {}
    for k in kotwice:
        if k not in spis:
            raise SystemExit("SkladPdf.py: spis treści wskazuje nagłówek „%s”, którego nie ma" % k)
        naglowek = spis[k]
        if naglowek.poziom == 1:
            nr = strona_rozdzialu(naglowek, strony_pdf)
            if nr is None:
                raise SystemExit("SkladPdf.py: nie znaleziono w PDF strony rozdziału „%s”" % naglowek.tekst)
        else:
            # from the page its chapter starts on: a line of the same text earlier is not it
            od = 2
            if naglowek.rozdzial in spis:
                od = strona_rozdzialu(spis[naglowek.rozdzial], strony_pdf) or 2
            nr = strona_sekcji(naglowek, od, strony_pdf)
            if nr is None:
                raise SystemExit("SkladPdf.py: nie znaleziono w PDF strony podrozdziału „%s”" % naglowek.tekst)
        wynik[k] = nr
    return wynik


def sklad(program, profil, wyjscie, plik_html):
    nazwa = os.path.splitext(os.path.basename(plik_html))[0]
    with open(plik_html, encoding="utf-8") as f:
        zrodlo = f.read()
    kotwice = list(dict.fromkeys(ZNACZNIK.findall(zrodlo)))
    with tempfile.TemporaryDirectory(dir=wyjscie) as robocze:
        kod, log = soffice(program, profil, "odt", robocze, plik_html, "HTML (StarWriter)")
        odt = os.path.join(robocze, nazwa + ".odt")
        if not os.path.exists(odt):
            raise SystemExit("SkladPdf.py: LibreOffice nie wczytał %s (wynik %d)\n%s" % (plik_html, kod, log))
        gotowy = os.path.join(robocze, "sklad", nazwa + ".odt")
        os.makedirs(os.path.dirname(gotowy))
        # pass one: every page of the contents "00"
        przepisz_odt(odt, gotowy, {"styles.xml": dodaj_stopke, "content.xml": wpisz_strony({}, odt)})
        pdf_roboczy = os.path.join(robocze, "sklad", nazwa + ".pdf")
        kod, log = soffice(program, profil, "pdf:writer_pdf_Export", os.path.dirname(gotowy), gotowy)
        if not os.path.exists(pdf_roboczy):
            raise SystemExit("SkladPdf.py: LibreOffice nie utworzył %s.pdf (wynik %d)\n%s" % (nazwa, kod, log))
        if kotwice:
            # pass two: the pages of the chapters and sections
            spis = naglowki(zrodlo)
            pierwsze = tekst_stron(pdf_roboczy)
            spis_na_pierwszej_stronie(kotwice, spis, pierwsze)
            strony = strony_naglowkow(kotwice, spis, pierwsze)
            os.remove(pdf_roboczy)
            przepisz_odt(odt, gotowy, {"styles.xml": dodaj_stopke, "content.xml": wpisz_strony(strony, odt)})
            kod, log = soffice(program, profil, "pdf:writer_pdf_Export", os.path.dirname(gotowy), gotowy)
            if not os.path.exists(pdf_roboczy):
                raise SystemExit("SkladPdf.py: LibreOffice nie utworzył %s.pdf (wynik %d)\n%s" % (nazwa, kod, log))
            # the numbers must still point at their headings
            sprawdzone = strony_naglowkow(kotwice, spis, tekst_stron(pdf_roboczy))
            if sprawdzone != strony:
                raise SystemExit("SkladPdf.py: numery stron spisu treści przesunęły nagłówki %s" % sprawdzone)
        shutil.move(pdf_roboczy, os.path.join(wyjscie, nazwa + ".pdf"))


def main(argv):
    global PDFTOTEXT
    if len(argv) > 2 and argv[1] == "--pdftotext":
        PDFTOTEXT = argv[2]
        argv = argv[:1] + argv[3:]
    if len(argv) < 5:
        raise SystemExit(__doc__)
    program, profil, wyjscie = argv[1], argv[2], argv[3]
    os.makedirs(wyjscie, exist_ok=True)
    for plik in argv[4:]:
        sklad(program, profil, wyjscie, os.path.abspath(plik))


if __name__ == "__main__":
    main(sys.argv)
