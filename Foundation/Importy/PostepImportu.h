#pragma once
// The progress of a long import, reported to the window that shows it.
#include <functional>

// Called with the units done so far and the units in all (both 0 before the count is known).
using PostepImportu = std::function<void(int zrobione, int wszystkie)>;
