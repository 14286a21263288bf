// The runtime of the language: every statement a program can call.
#pragma once

#include "runtime/strings/real_read.h"
#include "runtime/strings/real_text.h"
#include "runtime/strings/rt_string.h"
#include "runtime/strings/substrings.h"
#include "runtime/strings/case_and_integers.h"
#include "runtime/console/output_routing.h"
#include "runtime/control/ending.h"
#include "runtime/control/graphics_mode.h"
#include "runtime/control/helpers.h"
#include "runtime/control/keyboard_waits.h"
#include "runtime/control/mouse.h"
#include "runtime/console/number_scanning.h"
#include "runtime/console/input_error_report.h"
#include "runtime/console/line_editor.h"
#include "runtime/console/prompted_input.h"
#include "runtime/files/file_channel.h"
