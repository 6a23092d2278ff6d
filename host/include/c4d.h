// The host's plug-in interface, all of it.
#pragma once

#include "c4d_baselist.h"
#include "c4d_document.h"
#include "c4d_file.h"
#include "c4d_general.h"
#include "c4d_gui.h"
#include "c4d_math.h"
#include "c4d_memory.h"
#include "c4d_modeling.h"
#include "c4d_object.h"
#include "c4d_plugin.h"
#include "c4d_status.h"
#include "c4d_string.h"
#include "c4d_tag.h"
#include "c4d_take.h"
#include "c4d_types.h"
