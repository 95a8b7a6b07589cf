#pragma once
// The rate-table kinds window (TfrmRodzajeTabel), also the chooser of a kind for the editors,
// the settings dialog and the rate-table window.

// Shows the kinds; in chooser mode returns the chosen kind's id when the window closed with
// OK ("Wybierz", Enter, double click), else 0.
int WybierzRodzajTabeli(bool wybor);
