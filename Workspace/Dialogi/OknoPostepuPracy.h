#pragma once
// The window of a long job's progress: its text and a bar (a moving bar while the total is not
// known yet), no buttons, modal over the window it belongs to. It shows itself once the job has
// taken longer than a moment, never while a question or message of the job is open (and then
// again after it: Uslugi/OknaPostepu.h), and paints itself at every step.
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QProgressBar;

class OknoPostepuPracy : public QDialog
{
    Q_OBJECT
public:
    // `zwlokaMs`: how long the job runs before the window shows itself.
    OknoPostepuPracy(const QString &tekst, const QString &tytul, int zwlokaMs, QWidget *rodzic);
    ~OknoPostepuPracy() override;

    // The units done and the units in all (both 0 while the count is unknown); the window shows
    // itself when due and the events run, so that it paints. With `tylkoRysuj` it only repaints
    // itself when shown: no event is processed (a job that holds a lock lets no timer, database
    // event or other window act meanwhile) and it does not show itself.
    void UstawPostep(int zrobione, int wszystkie, bool tylkoRysuj = false);
    void UstawTekst(const QString &tekst);
    QString Tekst() const;

    QLabel *lblTekst = nullptr;
    QProgressBar *pbPostep = nullptr;

protected:
    void closeEvent(QCloseEvent *zdarzenie) override;
    void keyPressEvent(QKeyEvent *zdarzenie) override;

private:
    void PokazJesliPora();

    QElapsedTimer m_czas;
    QTimer m_zegar;
    int m_zwloka;
    bool m_pokazane = false;
};
