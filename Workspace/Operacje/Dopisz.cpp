/*
 * Edits the dictionary of operation descriptions as plain text, one description per line.
 * TfrmDopisz is a dialog holding only the text field and OK and Anuluj buttons.
 * EdytujOpisyOperacji loads the dictionary into it with WczytajOpisyOperacji and, on OK, writes
 * the lines back with ZapiszOpisyOperacji.
 */
#include "Operacje/Dopisz.h"

#include "Dialogi/WspolneDialogi.h"
#include "Operacje/OpisyOperacji.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDopisz::TfrmDopisz(QWidget *rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmDopisz"));
    setWindowTitle(QStringLiteral("Opisy operacji na rachunku"));
    auto *uklad = new QVBoxLayout(this);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // Without wrapping, each line on screen is one dictionary entry.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // one description a line, never a tab in one: Tab goes on to OK and Anuluj
    Memo->setTabChangesFocus(true);
    uklad->addWidget(Memo);
    auto *przyciski = new QDialogButtonBox(this);
    przyciski->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    przyciski->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(przyciski, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(przyciski, &QDialogButtonBox::rejected, this, &QDialog::reject);
    uklad->addWidget(przyciski);
    resize(520, 480);
}

void EdytujOpisyOperacji()
{
    // The wait cursor covers only the loading of the dictionary and is restored before the modal
    // loop starts.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmDopisz okno(OknoWlasciciela());
    okno.Memo->setPlainText(WczytajOpisyOperacji().join(QLatin1Char('\n')));
    okno.Memo->moveCursor(QTextCursor::Start);
    QApplication::restoreOverrideCursor();
    if (okno.exec() != QDialog::Accepted)
        return;
    QString tekst = okno.Memo->toPlainText();
    // Splitting an empty text yields one empty string, so the list is cleared and an empty
    // dictionary is written; blank lines inside the text are kept as they stand.
    QStringList wiersze = tekst.split(QLatin1Char('\n'));
    if (tekst.isEmpty())
        wiersze.clear();
    ZapiszOpisyOperacji(wiersze);
}
