// CODListHeaderCtrl: the list's header.
#include "od_list_header_ctrl.h"

IMPLEMENT_DYNCREATE(CODListHeaderCtrl, CODHeaderCtrl)
