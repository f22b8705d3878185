#include "Drill.h"
