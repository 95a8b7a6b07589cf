#include "Kursy/RodzajeTabel_Wex.h"

// Until the kinds window exists there is nothing to choose from.
int WybierzRodzajTabeli(bool)
{
    return 0;
}
