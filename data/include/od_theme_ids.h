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
/* Menu window (1200-1299): the frame pictures of each theme, an item icon both share, and the
   gallery page's sample menu with its commands. */
#define IDB_OD_MENU_EDGE_V_BLUE 1200
#define IDB_OD_MENU_EDGE_H_BLUE 1201
#define IDB_OD_MENU_CORNER_BLUE 1202
#define IDB_OD_MENU_EDGE_V_GREEN 1203
#define IDB_OD_MENU_EDGE_H_GREEN 1204
#define IDB_OD_MENU_CORNER_GREEN 1205
#define IDB_OD_MENU_ICON 1206
#define IDB_OD_MENU_ICONS 1207
#define IDB_OD_MENU_BACK_BLUE 1208
#define IDB_OD_MENU_BACK_GREEN 1209
#define IDR_OD_MENUWND_SAMPLE 1210
#define ID_OD_MENUWND_NEW 1220
#define ID_OD_MENUWND_OPEN 1221
#define ID_OD_MENUWND_RECENT_FIRST 1222
#define ID_OD_MENUWND_RECENT_SECOND 1223
#define ID_OD_MENUWND_GRID 1224
#define ID_OD_MENUWND_PRINT 1225
#define ID_OD_MENUWND_QUIT 1226

/* Edit (1300-1399): the background and password pictures of each theme, and the gallery page's
   edits. */
#define IDB_OD_EDIT_BACK_BLUE 1300
#define IDB_OD_EDIT_BACK_GREEN 1301
#define IDB_OD_EDIT_PWD_BLUE 1302
#define IDB_OD_EDIT_PWD_GREEN 1303
#define IDC_OD_EDIT_PLAIN 1310
#define IDC_OD_EDIT_PASSWORD 1311
#define IDC_OD_EDIT_PASSWORD_IMAGE 1312
#define IDC_OD_EDIT_NUMBER 1313
#define IDC_OD_EDIT_READONLY 1314
#define IDC_OD_EDIT_DISABLED 1315
#define IDC_OD_EDIT_FOCUSED 1316
#define IDC_OD_EDIT_PICTURE 1317
/* Static and progress bar: the label's background picture, the progress bar's marker, growing
   picture and two-state block of each theme, and the gallery page's controls. */
#define IDB_OD_STATIC_BK_BLUE 1500
#define IDB_OD_STATIC_BK_GREEN 1501
#define IDB_OD_PROGRESS_MARK_BLUE 1510
#define IDB_OD_PROGRESS_MARK_GREEN 1511
#define IDB_OD_PROGRESS_GROW_BLUE 1512
#define IDB_OD_PROGRESS_GROW_GREEN 1513
#define IDB_OD_PROGRESS_BLOCK_BLUE 1514
#define IDB_OD_PROGRESS_BLOCK_GREEN 1515
#define IDC_OD_GALLERY_STATIC 1550
#define IDC_OD_GALLERY_PROGRESS 1570
/* Scroll bar, scroll container and list box: the scroll-bar skin of each theme, and the gallery's
   scroll page's controls. */
#define IDB_OD_SCROLL_BLUE 1600
#define IDB_OD_SCROLL_GREEN 1601
#define IDC_OD_SCROLL_HBAR 1610
#define IDC_OD_SCROLL_VBAR 1611
#define IDC_OD_SCROLL_HBAR_OFF 1612
#define IDC_OD_SCROLL_SKIN_HBAR 1613
#define IDC_OD_SCROLL_SKIN_VBAR 1614
#define IDC_OD_SCROLL_CANVAS_BOX 1620
#define IDC_OD_SCROLL_CANVAS 1621
#define IDC_OD_SCROLL_LIST_BOX 1622
#define IDC_OD_SCROLL_LIST 1623
/* Header and list control (1700-1899): the header's background and left shadow of each theme,
   and the gallery's list page. */
#define IDB_OD_HEADER_BACK_BLUE 1700
#define IDB_OD_HEADER_BACK_GREEN 1701
#define IDB_OD_HEADER_SHADOW_BLUE 1702
#define IDB_OD_HEADER_SHADOW_GREEN 1703
/* The list control: the shade along the top of its item area in each theme, and the gallery's
   list controls. */
#define IDB_OD_LIST_TOP_BLUE 1720
#define IDB_OD_LIST_TOP_GREEN 1721
#define IDC_OD_LISTS_BIG 1730
#define IDC_OD_LISTS_TREE 1731
#define IDC_OD_LISTS_STATES 1732
/* The gallery's page of list input: the list view, the column chooser and the list of preview areas. */
#define IDC_OD_LISTEDIT_VIEW 1880
#define IDC_OD_LISTEDIT_CHOOSER 1881
#define IDC_OD_LISTEDIT_PREVIEW 1882

/* Spin and tab control: the spin buttons' arrow pictures (normal and pressed, each direction) and
   the tab background (back tab and selected tab side by side) of each theme, and the gallery's
   spin page. */
#define IDB_OD_FLIP_LEFT_OUT_BLUE 1400
#define IDB_OD_FLIP_LEFT_IN_BLUE 1401
#define IDB_OD_FLIP_RIGHT_OUT_BLUE 1402
#define IDB_OD_FLIP_RIGHT_IN_BLUE 1403
#define IDB_OD_FLIP_TOP_OUT_BLUE 1404
#define IDB_OD_FLIP_TOP_IN_BLUE 1405
#define IDB_OD_FLIP_BOTTOM_OUT_BLUE 1406
#define IDB_OD_FLIP_BOTTOM_IN_BLUE 1407
#define IDB_OD_TAB_BK_BLUE 1408
#define IDB_OD_FLIP_LEFT_OUT_GREEN 1410
#define IDB_OD_FLIP_LEFT_IN_GREEN 1411
#define IDB_OD_FLIP_RIGHT_OUT_GREEN 1412
#define IDB_OD_FLIP_RIGHT_IN_GREEN 1413
#define IDB_OD_FLIP_TOP_OUT_GREEN 1414
#define IDB_OD_FLIP_TOP_IN_GREEN 1415
#define IDB_OD_FLIP_BOTTOM_OUT_GREEN 1416
#define IDB_OD_FLIP_BOTTOM_IN_GREEN 1417
#define IDB_OD_TAB_BK_GREEN 1418
#define IDC_OD_SPIN_PAGE_EDIT 1450
#define IDC_OD_SPIN_PAGE_SPIN 1460
#define IDC_OD_SPIN_PAGE_TAB 1470

/* The skinned dialogs: title, caption buttons and frame pictures of each theme, the message
   icons both themes share, the templates of the gallery's dialog and of the wait and message
   dialogs, their controls, and the gallery page's buttons. */
#define IDB_OD_DLG_TITLE_START_BLUE 1900
#define IDB_OD_DLG_TITLE_CENTRE_BLUE 1901
#define IDB_OD_DLG_TITLE_END_BLUE 1902
#define IDB_OD_DLG_SYSMENU_BLUE 1903
#define IDB_OD_DLG_MIN_BLUE 1904
#define IDB_OD_DLG_MAX_BLUE 1905
#define IDB_OD_DLG_CLOSE_BLUE 1906
#define IDB_OD_DLG_RESTORE_BLUE 1907
#define IDB_OD_DLG_EDGE_V_BLUE 1908
#define IDB_OD_DLG_EDGE_H_BLUE 1909
#define IDB_OD_DLG_CORNER_BL_BLUE 1910
#define IDB_OD_DLG_CORNER_BR_BLUE 1911
#define IDB_OD_DLG_TITLE_START_GREEN 1920
#define IDB_OD_DLG_TITLE_CENTRE_GREEN 1921
#define IDB_OD_DLG_TITLE_END_GREEN 1922
#define IDB_OD_DLG_SYSMENU_GREEN 1923
#define IDB_OD_DLG_MIN_GREEN 1924
#define IDB_OD_DLG_MAX_GREEN 1925
#define IDB_OD_DLG_CLOSE_GREEN 1926
#define IDB_OD_DLG_RESTORE_GREEN 1927
#define IDB_OD_DLG_EDGE_V_GREEN 1928
#define IDB_OD_DLG_EDGE_H_GREEN 1929
#define IDB_OD_DLG_CORNER_BL_GREEN 1930
#define IDB_OD_DLG_CORNER_BR_GREEN 1931
#define IDB_OD_ICON_WARNING 1940
#define IDB_OD_ICON_INFORMATION 1941
#define IDB_OD_ICON_QUESTION 1942
#define IDB_OD_ICON_STOP 1943
#define IDD_OD_GALLERY_DIALOG 1950
#define IDD_OD_WAIT 1951
#define IDD_OD_MESSAGE 1952
#define IDC_OD_DLG_IMAGE 1960
#define IDC_OD_DLG_TEXT 1961
#define IDC_OD_DLG_PROGRESS 1962
#define IDC_OD_GALLERY_NAME 1970
#define IDC_OD_GALLERY_LABEL 1971
#define IDC_OD_GALLERY_CHECK 1972
#define IDC_OD_GALLERY_PROGRESS_BAR 1973
#define IDC_OD_GALLERY_SCROLL 1974
#define IDC_OD_GALLERY_SPIN 1975
#define IDC_OD_GALLERY_TABS 1976
#define IDC_OD_GALLERY_LIST_BOX 1977
#define IDC_OD_GALLERY_LIST 1978
#define IDC_OD_OPEN_DIALOG 1980
#define IDC_OD_OPEN_WAIT 1981
#define IDC_OD_OPEN_MESSAGE 1982 /* and the five after it, one per button group */

/* Combo box and combo list (2000-2099): the drop button's pictures (out and pressed) of each theme,
   and the controls of the gallery's combo page and dialog. */
#define IDB_OD_COMBO_DROP_OUT_BLUE 2000
#define IDB_OD_COMBO_DROP_IN_BLUE 2001
#define IDB_OD_COMBO_DROP_OUT_GREEN 2002
#define IDB_OD_COMBO_DROP_IN_GREEN 2003
#define IDC_OD_COMBO_PAGE_BOX 2050
#define IDC_OD_COMBO_PAGE_BOX_LIST 2051
#define IDC_OD_COMBO_PAGE_BOX_OFF 2052
#define IDC_OD_COMBO_PAGE_LIST 2053
#define IDC_OD_COMBO_PAGE_LIST_OFF 2054
#define IDC_OD_GALLERY_COMBO 2060
#define IDC_OD_GALLERY_COMBO_LIST 2061
