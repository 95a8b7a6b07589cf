#include "Wsparcie.h"
