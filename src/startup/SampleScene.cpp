#include "startup/SampleScene.h"
