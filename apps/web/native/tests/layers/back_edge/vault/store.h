#pragma once
// The store header of the planted tree; core/json.h includes it against the layers.
#include "core/json.h"
