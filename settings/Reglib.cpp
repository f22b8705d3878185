#include "Reglib.h"
