#include "runtime/display/NullRenderer.h"
