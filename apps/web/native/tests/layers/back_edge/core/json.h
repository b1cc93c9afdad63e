#pragma once
// A ground header that reaches up into the store: the include check must reject this tree.
#include "vault/store.h"
