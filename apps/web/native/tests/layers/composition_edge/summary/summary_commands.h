#pragma once
// A subsystem header that reaches up into the composition: the include check must reject this tree.
#include "app/command_table.h"
