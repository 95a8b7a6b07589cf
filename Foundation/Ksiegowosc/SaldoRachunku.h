#pragma once
// The check that an account's balance agrees with its FIFO layers, with its correction.
#include "Baza/Baza.h"

// With a balance d (the SALDO of the last posted operation) of 0 or more, the free rest of the
// posted deposits must equal d; with a negative one, the uncovered part of the posted
// withdrawals must. When they differ the difference is marked on the layers (consumed on the
// oldest deposits, or given back from the newest; covered on the oldest withdrawals, or given
// back from the newest). Everything is read and corrected in one transaction under the account's
// lock. Returns false only when a correction was actually written (in service mode the
// information "Korekta" follows); true when the sums agree or no layer could take anything.
bool SprawdzSaldoRachunku(int idRachunkiWal, Baza *baza = nullptr);
