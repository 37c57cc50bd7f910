#include "startup/EnemyManager.h"
