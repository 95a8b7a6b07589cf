# Makes the user's manual podrecznik.pdf and the notes of this version Aktualizacje.pdf from
# their HTML sources (this folder) with LibreOffice, and puts them into the program folder.
# Run by the build (Resources/CMakeLists.txt) as
#
#   cmake -DSOFFICE=... -DPYTHON=<python3> -DPDFTOTEXT=<pdftotext> -DZRODLA=<this folder>
#         -DROBOCZY=<a folder of the build> -DCEL=<program folder> -DWERSJA=<major.minor.release>
#         -P BudujPdf.cmake
#
# The sources may name the version as @WERSJA@ (e.g. 1.00.01, as the program shows it) and
# @WERSJA_PROGRAMU@ (ver.1.00 rev.01); the copies with the version filled in are converted in
# ROBOCZY, with the pictures (obrazy/) beside them. LibreOffice runs with a profile of its own
# in ROBOCZY, so it never meets a user's or a test's LibreOffice. Each PDF replaces the one in
# the program folder only when it was made whole (a write under a temporary name, then a
# rename). When Aktualizacje.pdf is first made for a version, the marker "conowego" is put
# beside it, as an installation of a new version does: the about box then shows "Co nowego !"
# in its own colours until the notes are opened.
cmake_minimum_required(VERSION 3.25)

foreach(zmienna SOFFICE PYTHON PDFTOTEXT ZRODLA ROBOCZY CEL WERSJA)
  if(NOT DEFINED ${zmienna} OR "${${zmienna}}" STREQUAL "")
    message(FATAL_ERROR "BudujPdf.cmake: brak -D${zmienna}=...")
  endif()
endforeach()

set(dokumenty podrecznik Aktualizacje)

# version texts as the program shows them: 1.00.01 and ver.1.00 rev.01
string(REPLACE "." ";" czesci "${WERSJA}")
list(GET czesci 0 major)
list(GET czesci 1 minor)
list(GET czesci 2 release)
string(LENGTH "${minor}" n)
if(n LESS 2)
  set(minor "0${minor}")
endif()
string(LENGTH "${release}" n)
if(n LESS 2)
  set(release "0${release}")
endif()
set(WERSJA_PELNA "${major}.${minor}.${release}")
set(WERSJA_PROGRAMU "ver.${major}.${minor} rev.${release}")

set(html "${ROBOCZY}/html")
set(pdf "${ROBOCZY}/pdf")
file(REMOVE_RECURSE "${html}" "${pdf}")
file(MAKE_DIRECTORY "${html}" "${pdf}")
if(EXISTS "${ZRODLA}/obrazy")
  file(COPY "${ZRODLA}/obrazy" DESTINATION "${html}")
endif()
# Every picture without a size gets one from its PNG (LibreOffice would otherwise print it at
# 96 pixels per inch, a main window far wider than the page): class "okno" the full text width
# (640 pixels), class "para" (two side by side) 55 % of the window's own size, any other 75 %;
# never wider than the text.
function(rozmiary_obrazow wejscie wynik)
  set(tekst "${wejscie}")
  string(REGEX MATCHALL "<img [^>]*>" tagi "${tekst}")
  if(tagi)
    list(REMOVE_DUPLICATES tagi)
  endif()
  foreach(tag IN LISTS tagi)
    if(tag MATCHES " width=")
      continue()
    endif()
    if(NOT tag MATCHES "src=\"([^\"]*\\.png)\"")
      continue()
    endif()
    set(png "${html}/${CMAKE_MATCH_1}")
    if(NOT EXISTS "${png}")
      message(FATAL_ERROR "Brak obrazu ${CMAKE_MATCH_1} (scripts/zrzuty-ekranu.sh go tworzy).")
    endif()
    file(READ "${png}" ihdr OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING "${ihdr}" 0 8 hex_w)
    string(SUBSTRING "${ihdr}" 8 8 hex_h)
    math(EXPR w "0x${hex_w}")
    math(EXPR h "0x${hex_h}")
    if(tag MATCHES "class=\"okno\"")
      set(szer 640)
    elseif(tag MATCHES "class=\"para\"")
      math(EXPR szer "${w} * 55 / 100")
    else()
      math(EXPR szer "${w} * 75 / 100")
    endif()
    if(szer GREATER 640)
      set(szer 640)
    endif()
    math(EXPR wys "(${h} * ${szer} + ${w} / 2) / ${w}")
    string(REPLACE "<img " "<img width=\"${szer}\" height=\"${wys}\" " nowy "${tag}")
    string(REPLACE "${tag}" "${nowy}" tekst "${tekst}")
  endforeach()
  set(${wynik} "${tekst}" PARENT_SCOPE)
endfunction()

set(zrodla_html)
foreach(d ${dokumenty})
  file(READ "${ZRODLA}/${d}.html" tekst)
  string(REPLACE "@WERSJA@" "${WERSJA_PELNA}" tekst "${tekst}")
  string(REPLACE "@WERSJA_PROGRAMU@" "${WERSJA_PROGRAMU}" tekst "${tekst}")
  rozmiary_obrazow("${tekst}" tekst)
  file(WRITE "${html}/${d}.html" "${tekst}")
  list(APPEND zrodla_html "${html}/${d}.html")
endforeach()

# LibreOffice reads the HTML (pages, pictures, tables) and writes each PDF with the headings as
# its bookmarks; SkladPdf.py gives every page its number in the footer and fills in the pages
# of the contents (one LibreOffice at a time, with the profile of ROBOCZY).
execute_process(
  COMMAND "${PYTHON}" "${ZRODLA}/SkladPdf.py" --pdftotext "${PDFTOTEXT}" "${SOFFICE}" "${ROBOCZY}/profil" "${pdf}"
          ${zrodla_html}
  WORKING_DIRECTORY "${html}"
  RESULT_VARIABLE wynik
  OUTPUT_VARIABLE wyjscie
  ERROR_VARIABLE bledy
  TIMEOUT 1200)
if(NOT wynik EQUAL 0)
  message(FATAL_ERROR "Nie udało się złożyć PDF podręcznika (wynik: ${wynik}).\n${wyjscie}\n${bledy}")
endif()

foreach(d ${dokumenty})
  set(plik "${pdf}/${d}.pdf")
  set(poczatek "")
  if(EXISTS "${plik}")
    file(READ "${plik}" poczatek LIMIT 5 HEX)
  endif()
  # "%PDF-"
  if(NOT poczatek STREQUAL "255044462d")
    message(FATAL_ERROR "LibreOffice nie utworzył pliku ${d}.pdf (wynik: ${wynik}).\n${wyjscie}\n${bledy}")
  endif()
endforeach()

file(MAKE_DIRECTORY "${CEL}")
foreach(d ${dokumenty})
  file(COPY_FILE "${pdf}/${d}.pdf" "${CEL}/${d}.pdf.tmp")
  file(RENAME "${CEL}/${d}.pdf.tmp" "${CEL}/${d}.pdf")
endforeach()

# the marker of a new version's notes, once per version
set(znacznik "${ROBOCZY}/wersja-aktualizacji")
set(poprzednia "")
if(EXISTS "${znacznik}")
  file(READ "${znacznik}" poprzednia)
endif()
if(NOT poprzednia STREQUAL WERSJA_PELNA)
  file(TOUCH "${CEL}/conowego")
  file(WRITE "${znacznik}" "${WERSJA_PELNA}")
endif()
