// The whole public API of the DIZEvar library in one include.
#pragma once

#include "dizevar/component.h"
#include "dizevar/errors.h"
#include "dizevar/export.h"
#include "dizevar/ini_editor.h"
#include "dizevar/ini_reading.h"
#include "dizevar/ini_rules.h"
#include "dizevar/section.h"
#include "dizevar/text_reader.h"
#include "dizevar/utf.h"
#include "dizevar/zem_dizevar.h"
