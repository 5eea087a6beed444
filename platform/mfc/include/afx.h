// The application-framework classes of the stand-in: strings, collections, files, application.
#pragma once

#include "windows.h"
#include "afx_string.h"
#include "afx_coll.h"
#include "afx_file.h"
#include "afx_app.h"
#include "afx_res.h"
