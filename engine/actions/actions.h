// Everything a screen needs to run actions on its nodes.
#pragma once

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/actions/basic_actions.h"
#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
