#include "processor/StateIds.h"
