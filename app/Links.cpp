#include "Links.h"
