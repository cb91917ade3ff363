#include "Annex11.h"
