#include "ScreenCursor.h"
