#pragma once

#include "session/ui/RewardUI.h"
