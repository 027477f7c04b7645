#include "ui/run_for.h"
