// The application-framework classes of the stand-in: objects and message maps, value types,
// strings, collections, files, GDI objects and device contexts, windows, the application and
// the document/view classes.
#pragma once

#include "windows.h"
#include "afx_obj.h"
#include "afx_types.h"
#include "afx_string.h"
#include "afx_coll.h"
#include "afx_file.h"
#include "afx_archive.h"
#include "afx_gdi.h"
#include "afx_app.h"
#include "afx_res.h"
#include "afx_wnd.h"
#include "afx_frame.h"
#include "afx_dlg.h"
#include "afx_ctrl.h"
#include "afx_menu.h"
#include "afx_commdlg.h"
#include "afx_imagelist.h"
#include "afx_sock.h"
#include "afx_disp.h"
