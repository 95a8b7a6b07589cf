#pragma once
// List windows sized for what they show: every visible column at least as wide as its title and
// its widest text, and the window wide enough for its grid's columns and for its caption, as
// far as the screen allows. Nothing is ever made narrower (a width the user or the design gave
// stays when the content fits it), and the height is left alone.
class QTableView;
class QWidget;

// Widens each visible column of the grid to its title and the texts of its rows (as Qt's
// resize-to-contents measures them: the first thousand rows and those on screen).
void DopasujKolumnyDoTresci(QTableView *siatka);
// The width the window needs for the grid to show every visible column without a horizontal
// scroll bar (its frame, the vertical scroll bar and what the window has beside the grid
// counted) and for its caption to be read whole in a title bar; at most the screen's width.
int SzerokoscOknaListy(const QWidget *okno, const QTableView *siatka);
// Both of the above: the columns widened, then the window when it is narrower than it needs
// (moved left when it would leave the screen).
void DopasujOknoListy(QWidget *okno, QTableView *siatka);
