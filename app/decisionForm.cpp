#include "decisionForm.h"
