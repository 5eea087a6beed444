/* Resource ids of the owner-drawn theme library ODCtrlRes.dll, shared by its resource script, the
   generator of its pictures and theme INIs (data/odctrls/make_odtheme.py) and the gallery. */
#pragma once

/* Pictures of the first theme ("blue") and of the second ("green"). */
#define IDB_OD_BUTTON_BLUE 100
#define IDB_OD_BUTTON_GREEN 110
#define IDB_OD_SPINNER_BLUE 120
#define IDB_OD_SPINNER_GREEN 121
#define IDB_OD_CORNER_TL_BLUE 130
#define IDB_OD_CORNER_TR_BLUE 131
#define IDB_OD_CORNER_BL_BLUE 132
#define IDB_OD_CORNER_BR_BLUE 133
#define IDB_OD_EDGE_V_BLUE 134
#define IDB_OD_EDGE_H_BLUE 135
#define IDB_OD_CORNER_TL_GREEN 140
#define IDB_OD_CORNER_TR_GREEN 141
#define IDB_OD_CORNER_BL_GREEN 142
#define IDB_OD_CORNER_BR_GREEN 143
#define IDB_OD_EDGE_V_GREEN 144
#define IDB_OD_EDGE_H_GREEN 145
#define IDB_OD_TILE_BLUE 150
#define IDB_OD_TILE_GREEN 151
#define IDB_OD_TIP_ICON 160

/* The arrow cursor both themes share, and a sample dialog template. */
#define IDC_OD_ARROW 1
#define IDD_OD_SAMPLE 200
#define IDC_OD_SAMPLE_TEXT 201

/* The gallery's owner-drawn menu, and the toolbar resource (its header as type 241, its picture
   as a bitmap of the same id) whose buttons give the menu's commands their images. */
#define IDR_OD_GALLERY_MENU 300
#define IDR_OD_MENU_TOOLBAR 301
#define ID_OD_THEME_BLUE 1001
#define ID_OD_THEME_GREEN 1002
#define ID_OD_ABOUT 1003
#define ID_OD_CLOSE 1004

/* The button's pictures: check box and radio button marks of each theme, and the gallery's image
   button face; the gallery's buttons page and the drop-down menu its menu button opens. */
#define IDB_OD_BTN_CHECKED_BLUE 1100
#define IDB_OD_BTN_UNCHECKED_BLUE 1101
#define IDB_OD_BTN_RADIOED_BLUE 1102
#define IDB_OD_BTN_UNRADIOED_BLUE 1103
#define IDB_OD_BTN_CHECKED_GREEN 1110
#define IDB_OD_BTN_UNCHECKED_GREEN 1111
#define IDB_OD_BTN_RADIOED_GREEN 1112
#define IDB_OD_BTN_UNRADIOED_GREEN 1113
#define IDB_OD_BTN_FACE 1120
#define IDC_OD_BTN_FIRST 1150
#define IDS_OD_BTN_TIP 1190
