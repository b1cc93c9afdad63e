#pragma once
#include "lib/core/json.h"
