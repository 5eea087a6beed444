/* The version record of a control module: its four parts come from the build. */
#ifndef TARVO_CONTROL_VERSION_H
#define TARVO_CONTROL_VERSION_H
#include "version.h"
#define CONTROL_FILEVERSION CONTROL_V1, CONTROL_V2, CONTROL_V3, CONTROL_V4
#define CONTROL_VERSION_TEXT \
  TARVO_VER_STR(CONTROL_V1) "." TARVO_VER_STR(CONTROL_V2) "." TARVO_VER_STR(CONTROL_V3) "." TARVO_VER_STR(CONTROL_V4)
#endif
