// A lower layer that reaches up: the include below is what the layer check must refuse.
#pragma once

#include "services/Information.h"
