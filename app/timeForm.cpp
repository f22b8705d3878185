#include "timeForm.h"
