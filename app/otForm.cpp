#include "otForm.h"
