#include "resultForm.h"
