#include "PracticeSettings.h"
