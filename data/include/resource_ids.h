/* Ids of the resource library's strings, dialogs, controls, pictures and sounds: the one list the
   resource script and the code both name them by. Plain defines, so windres's preprocessor reads it. */
#ifndef TARVO_DATA_RESOURCE_IDS_H
#define TARVO_DATA_RESOURCE_IDS_H

/* Texts of the own message box's buttons. */
#define IDS_TW_MB_OK 29700
#define IDS_TW_MB_ABORT 29701
#define IDS_TW_MB_RETRY 29702
#define IDS_TW_MB_IGNORE 29703
#define IDS_TW_MB_YES 29704
#define IDS_TW_MB_NO 29705
#define IDS_TW_MB_CANCEL 29706

/* The face every text of the toolkit is drawn in, and the client's code page as a number. */
#define IDS_TW_FONT_FACE 29931
#define IDS_CODE_PAGE 29936

/* The connection's messages: sending, disconnects and their causes, the wait's question. */
#define IDS_NET_TOO_LONG 29674
#define IDS_NET_CLOSED 29900
#define IDS_NET_REFUSED 29901
#define IDS_NET_RESET 29902
#define IDS_NET_ABORTED 29903
#define IDS_NET_PROXY_UNREACHABLE 29904
#define IDS_NET_PROXY_REFUSED 29905
#define IDS_NET_ERROR 29906
#define IDS_NET_TIMED_OUT 29907
#define IDS_NET_CONNECTING 29908
#define IDS_NET_HOST_NOT_FOUND 29909
#define IDS_NET_KEEP_WAITING 29910

/* Entering a table: the launch record, the wait, the refusals. */
#define IDS_ENTER_NO_LAUNCH_RECORD 29912
#define IDS_ENTER_WAIT 29913
#define IDS_ENTER_FAILED 29914
#define IDS_ENTER_TABLE_FULL 29915

/* The server ending the connection, by its cause ("%s" the server's text or a name). */
#define IDS_SERVER_REFUSED 29917
#define IDS_SERVER_KICKED_OWN 29918
#define IDS_SERVER_LEAVE 29919
#define IDS_SERVER_ERROR 29920
#define IDS_SERVER_DISCONNECT 29921
#define IDS_SERVER_UNKNOWN_ERROR 29922
#define IDS_SERVER_GAME_ENDED 29934
#define IDS_SERVER_KICKED_BY 29935

/* Column titles of the chat pane's login line. */
#define IDS_CHAT_USER_NAME 29923
#define IDS_CHAT_NICK_NAME 29924
#define IDS_CHAT_ROOM 29925
#define IDS_CHAT_TABLE 29926
#define IDS_CHAT_EXTRA 29927

/* Platform notices: players dropping and returning, trusteeship, the score list. */
#define IDS_PLAYER_DROPPED 29929
#define IDS_PLAYER_RETURNED 29930
#define IDS_TRUSTEE_REFUSED 29940
#define IDS_TRUSTEE_NOT_NOW 29941
#define IDS_TRUSTEE_USED_UP 29942
#define IDS_TRUSTEE_ON 29943
#define IDS_TRUSTEE_EXIT_FAILED 29944
#define IDS_SCORE_LIST 29945
#define IDS_TRUSTEE_ON_TIMEOUT 29946
#define IDS_TRUSTEE_ON_SERVER 29947

/* The plain wait popup and the skinned wait box: templates and their shared controls. */
#define IDD_TW_TEXT_POPUP 29800
#define IDD_TW_WAIT 29734
#define IDC_TW_POPUP_ICON 29802
#define IDC_TW_POPUP_TEXT 29803
#define IDC_TW_POPUP_CANCEL 29804

/* The About boxes, plain and skinned, their controls and title ("关于%s"). */
#define IDD_TW_ABOUT 29890
#define IDD_TW_SKIN_ABOUT 29891
#define IDC_TW_ABOUT_TEXT1 29891
#define IDC_TW_ABOUT_TEXT2 29892
#define IDC_TW_ABOUT_ICON 29893
#define IDS_TW_ABOUT_TITLE 29933

/* The own message boxes, plain and skinned, and their controls. */
#define IDD_TW_PLAIN_MSG_BOX 29810
#define IDD_TW_MSG_BOX 29733
#define IDC_TW_MSG_BOX_TEXT 29811
#define IDC_TW_MSG_BOX_ICON 29812
#define IDC_TW_MSG_BOX_COUNTDOWN 29813
#define IDC_TW_MSG_BOX_BUTTON1 29714
#define IDC_TW_MSG_BOX_BUTTON2 29715
#define IDC_TW_MSG_BOX_BUTTON3 29716
#define IDC_TW_MSG_BOX_FIELD1 29852
#define IDC_TW_MSG_BOX_FIELD2 29853

/* Commands of a skinned dialog's caption buttons. */
#define IDC_TW_SKIN_CLOSE 29735
#define IDC_TW_SKIN_MAXIMIZE 29754

/* The tip window: its template and its ten frame pictures, in the order the window numbers them. */
#define IDD_TW_TIP 29663
#define IDB_TW_TIP_TOP_LEFT 29664
#define IDB_TW_TIP_TOP 29665
#define IDB_TW_TIP_TOP_RIGHT 29666
#define IDB_TW_TIP_LEFT 29667
#define IDB_TW_TIP_RIGHT 29668
#define IDB_TW_TIP_BOTTOM_LEFT 29669
#define IDB_TW_TIP_BOTTOM 29670
#define IDB_TW_TIP_BOTTOM_RIGHT 29671
#define IDB_TW_TIP_BACKGROUND 29672
#define IDB_TW_TIP_CLOSE 29673

/* The hand over a link (a HANDCURSOR resource: raw planes) and the program's icon. */
#define IDR_TW_HAND_CURSOR 29710
#define IDI_TARVO 128

/* The avatar pane's status pictures. */
#define IDB_STATUS_READY 29708
#define IDB_STATUS_AWAY 29709
#define IDB_STATUS_WATCHING 29712
#define IDB_STATUS_LEAVING 29713

/* The turn indicator's blink strip. */
#define IDB_TURN_BLINK 3101

/* Sounds of the board (WAVE resources). */
#define IDW_SELECT 133
#define IDW_REFUSED 135
#define IDW_CLOCK_TICK 149
#define IDW_GAME_START 153
#define IDW_AGREE_ASKED 159
#define IDW_EMPTIED 179
#define IDW_LAYOUT_SENT 184
#define IDW_SEAT_PIECES 185
#define IDW_SEAT_OUT 188
#define IDW_FIGHT 189
#define IDW_FLAG_SHOWN 190
#define IDW_FIRST_PAINT 191
#define IDW_PEER_TIMEOUT 193
#define IDW_AGREED 197
#define IDW_STEP 207

/* The game's wait text and its numbered messages ("%s" a player's name unless said). */
#define IDS_GAME_WAIT 29911
#define IDS_GAME_AGREE_ASKED 3002
#define IDS_GAME_AGREE_REFUSED 3003
#define IDS_GAME_MOVE_CAP 3004
#define IDS_GAME_AGREED 3005
#define IDS_GAME_NOT_LAYOUT_FILE 4000
#define IDS_GAME_LAYOUT_VERSION 4001 /* "%s" the file's path */
#define IDS_GAME_SAVE_HISTORY 4002
#define IDS_GAME_REPLAYER_NOT_STARTED 4003
#define IDS_GAME_HISTORY_SAVED 4007
#define IDS_GAME_HISTORY_NOT_CREATED 4009
#define IDS_GAME_SEAT_TAKEN 5000 /* who took whose flag, who is out */
#define IDS_GAME_PEER_TIMEOUT 5002
#define IDS_GAME_GIVE_UP_ASK 5003
#define IDS_GAME_GAVE_UP 5004
#define IDS_GAME_TIMEOUT_WARNING 5005
#define IDS_GAME_LEAVE_ASK 5006
#define IDS_GAME_RULE_REFUSED 6000
#define IDS_GAME_RULE_ACCEPTED 6001
#define IDS_GAME_RULE_ASKED 6002 /* who proposes, flag A, flag B, seconds a move */
#define IDS_GAME_RULE_ON 6003
#define IDS_GAME_RULE_OFF 6004

/* Texts of the history's move list. */
#define IDS_HISTORY_PROGRAM 106
#define IDS_HISTORY_PIECE_NAMES 4008 /* two characters a piece code, from code 1 */
#define IDS_HISTORY_TITLE 4010
#define IDS_HISTORY_SEATS 4011
#define IDS_HISTORY_SEAT_COLOURS 4015 /* two characters a seat */
#define IDS_HISTORY_PLAYERS 4016
#define IDS_HISTORY_RULES 4017
#define IDS_HISTORY_TIME 4018
#define IDS_HISTORY_SUMMARY 4019
#define IDS_HISTORY_BOARD_DIAGRAM 4101 /* 150 characters a line */

/* Buttons of the game's form, by control id. */
#define IDC_GAME_SAVE_LAYOUT 1019
#define IDC_GAME_LOAD_LAYOUT 1020
#define IDC_GAME_START 1021
#define IDC_GAME_GIVE_UP 1022
#define IDC_GAME_LEAVE_REQUEST 1027
/* The form's other buttons: four spares that share the game buttons' places, and the column at
   the right bottom. */
#define IDC_GAME_SPARE1 1023
#define IDC_GAME_SPARE2 1024
#define IDC_GAME_SPARE3 1025
#define IDC_GAME_SPARE4 1026
#define IDC_GAME_ASSIGN_WATCHERS 1048
#define IDC_GAME_SHOW_PANE 2026
#define IDC_GAME_DIRECTION 2030
#define IDC_GAME_OPEN_HISTORY 2031
#define IDC_GAME_SHOP 2035

/* The game's dialog templates: the board's form, the lower pane, the prompt strip, the leave
   question (its buttons IDYES, IDNO, IDCANCEL). */
#define IDD_GAME_FORM 130
#define IDD_LOWER_VIEW 131
#define IDD_PROMPT 213
#define IDD_CONFIRM_LEAVE 129
/* The game's document template (the frame's first title line) and its icon, shown by the about
   box; the descriptions of the two file types; the web page when the language file names none. */
#define IDR_MAINFRAME 101
#define IDS_FILE_TYPE_HISTORY 4005
#define IDS_FILE_TYPE_LAYOUT 4006
#define IDS_HOME_PAGE 57345
/* The document's title by the table's state (each formatted with the players' text), and the
   players' text for two, three and four players. */
#define IDS_TITLE_PLAYING 2001
#define IDS_TITLE_OTHER 2002
#define IDS_TITLE_TWO 2003
#define IDS_TITLE_THREE 2004
#define IDS_TITLE_FOUR 2005
#define IDS_TITLE_LOCAL 2006
/* The lower pane's items: two hidden at start, and the three web-page buttons (their commands). */
#define IDC_LOWER_HIDDEN1 1002
#define IDC_LOWER_HIDDEN2 1014
#define IDC_LOWER_OPEN_PAGE219 219
#define IDC_LOWER_OPEN_PAGE220 220
#define IDC_LOWER_OPEN_PAGE221 221
/* The lower pane's run-time controls (the chat control and the web page) and its pictures: the task
   panel's background, the countdown's digit strip and colon ("PNG" resources), and the web-page
   buttons' strips (normal, hover, pressed, disabled, each with its caption). */
#define IDC_LOWER_CHAT 29741
#define IDC_LOWER_WEB 29675
#define IDC_LOWER_NOTICE 29676
#define IDB_TASK_PANEL 223
#define IDP_COUNTDOWN_DIGITS 216
#define IDP_COUNTDOWN_COLON 215
#define IDB_LOWER_PAGE219 224
#define IDB_LOWER_PAGE220 225
#define IDB_LOWER_PAGE221 226
/* The member pane's number column on a currency table (in place of IDS_CHAT_TABLE). */
#define IDS_CHAT_CURRENCY 57361
/* The game window's advert pane: its control id, which is also its advert position. */
#define IDC_TW_ADVERT_PANE 3
/* The game window's close request (handled as closing the window). */
#define ID_CLOSE_REQUEST 191

/* The face of the board view's back-buffer font, and the first-paint hint. */
#define IDS_BOARD_FONT_FACE 108
#define IDS_GAME_FIRST_HINT 1003

/* The board view's pictures (made by bitmaps/make_board_art.cpp). Board tiles, one grid cell each,
 drawn stretched to the cell: small ones (16 x 16) when both half-spacings are below 16, else large
 ones (32 x 32), named by the topology grid value they show: 1 headquarters, 2 camp, 3 station,
 11/12 road across/along, 13/14 camp diagonals, 21/22 railway across/along, 23-26 the corner arcs,
 27-34 the railways between an arm's front corner and the centre. */
#define IDB_BOARD_SMALL_HEADQUARTERS 161
#define IDB_BOARD_SMALL_CAMP 162
#define IDB_BOARD_SMALL_STATION 163
#define IDB_BOARD_SMALL_ROAD_ACROSS 164
#define IDB_BOARD_SMALL_ROAD_ALONG 165
#define IDB_BOARD_SMALL_ROAD_FALL 166
#define IDB_BOARD_SMALL_ROAD_RISE 167
#define IDB_BOARD_SMALL_RAIL_ACROSS 168
#define IDB_BOARD_SMALL_RAIL_ALONG 169
#define IDB_BOARD_SMALL_ARC_FALL1 170
#define IDB_BOARD_SMALL_ARC_FALL2 171
#define IDB_BOARD_SMALL_ARC_RISE1 172
#define IDB_BOARD_SMALL_ARC_RISE2 173
#define IDB_BOARD_SMALL_FRONT_RAIL27 135
#define IDB_BOARD_SMALL_FRONT_RAIL28 136
#define IDB_BOARD_SMALL_FRONT_RAIL29 138
#define IDB_BOARD_SMALL_FRONT_RAIL30 134
#define IDB_BOARD_SMALL_FRONT_RAIL31 137
#define IDB_BOARD_SMALL_FRONT_RAIL32 133
#define IDB_BOARD_SMALL_FRONT_RAIL33 131
#define IDB_BOARD_SMALL_FRONT_RAIL34 132
#define IDB_BOARD_LARGE_HEADQUARTERS 150
#define IDB_BOARD_LARGE_CAMP 151
#define IDB_BOARD_LARGE_STATION 152
#define IDB_BOARD_LARGE_ROAD_ACROSS 185
#define IDB_BOARD_LARGE_ROAD_ALONG 189
#define IDB_BOARD_LARGE_ROAD_FALL 187
#define IDB_BOARD_LARGE_ROAD_RISE 188
#define IDB_BOARD_LARGE_RAIL_ACROSS 190
#define IDB_BOARD_LARGE_RAIL_ALONG 184
#define IDB_BOARD_LARGE_ARC_FALL1 156
#define IDB_BOARD_LARGE_ARC_FALL2 153
#define IDB_BOARD_LARGE_ARC_RISE1 181
#define IDB_BOARD_LARGE_ARC_RISE2 160
#define IDB_BOARD_LARGE_FRONT_RAIL27 178
#define IDB_BOARD_LARGE_FRONT_RAIL28 179
#define IDB_BOARD_LARGE_FRONT_RAIL29 154
#define IDB_BOARD_LARGE_FRONT_RAIL30 155
#define IDB_BOARD_LARGE_FRONT_RAIL31 182
#define IDB_BOARD_LARGE_FRONT_RAIL32 183
#define IDB_BOARD_LARGE_FRONT_RAIL33 157
#define IDB_BOARD_LARGE_FRONT_RAIL34 159

/* Piece strips: 13 square frames side by side, frame 0 the covered piece, frames 1-12 the codes;
 small 16, middle 24, large 36 pixels a frame. Colour slots 0 red, 1 violet (GREEN: its green
 variant), 2 blue, 3 amber. The frame's corners are the board's colour. */
#define IDB_PIECES_MIDDLE_0 174
#define IDB_PIECES_MIDDLE_1 175
#define IDB_PIECES_MIDDLE_1_GREEN 201
#define IDB_PIECES_MIDDLE_2 176
#define IDB_PIECES_MIDDLE_3 177
#define IDB_PIECES_SMALL_0 142
#define IDB_PIECES_SMALL_1 141
#define IDB_PIECES_SMALL_1_GREEN 200
#define IDB_PIECES_SMALL_2 139
#define IDB_PIECES_SMALL_3 140
#define IDB_PIECES_LARGE_0 147
#define IDB_PIECES_LARGE_1 146
#define IDB_PIECES_LARGE_1_GREEN 199
#define IDB_PIECES_LARGE_2 144
#define IDB_PIECES_LARGE_3 145

/* The mark strip: six 32 x 32 frames, picture then mask for the last move's source, its target and
 the hover; the loss strip: seven 48 x 48 frames of a seat going out, each picture then mask. A
 picture is black where its mask is white; the mask is black where the picture shows (AND the
 mask, then OR the picture). */
#define IDB_MARKS 186
#define IDB_LOSS 192

/* The settings dialog and its items. */
#define IDD_SETTINGS 142
#define IDC_SETTINGS_SOUND 1014
#define IDC_SETTINGS_MUSIC 1015
#define IDC_SETTINGS_MUSIC_REPEAT 1040
#define IDC_SETTINGS_MUSIC_FILE 1016
#define IDC_SETTINGS_MUSIC_BROWSE 1017
#define IDC_SETTINGS_BACK_COLOUR 1007 /* radio group: colour, then picture */
#define IDC_SETTINGS_BACK_PICTURE 1008
#define IDC_SETTINGS_PICTURE_FILE 1018
#define IDC_SETTINGS_PICTURE_BROWSE 1019
#define IDC_SETTINGS_COLOUR_BUTTON 1021
#define IDC_SETTINGS_COLOUR_SWATCH 1009
#define IDC_SETTINGS_RULE_A 1020
#define IDC_SETTINGS_RULE_B 1022
#define IDC_SETTINGS_GREEN 1023
#define IDC_SETTINGS_SECONDS 1024
#define IDC_SETTINGS_AUTO_SAVE 1026
#define IDC_SETTINGS_HINT_WIN 1027
#define IDC_SETTINGS_CLOCKWISE 2028 /* radio group: clockwise, then counter-clockwise */
#define IDC_SETTINGS_COUNTER_CLOCKWISE 2029
#define IDC_SETTINGS_SHOT_BROWSE 2031
#define IDC_SETTINGS_SHOT_FOLDER 2032
#define IDC_SETTINGS_VIDEO_FOLDER 2033
#define IDC_SETTINGS_VIDEO_BROWSE 2034

/* The currency dialog: its list and column titles. */
#define IDD_CURRENCY 211
#define IDC_CURRENCY_LIST 1014
#define IDS_CURRENCY_PLAYER 6100
#define IDS_CURRENCY_TOTAL 6101
#define IDS_CURRENCY_AMOUNT 57362

/* The watcher assignment: modes, rules, the list and its buttons, columns and refusals. */
#define IDD_ASSIGN_WATCHERS 210
#define IDC_WATCH_MODE_NONE 1041
#define IDC_WATCH_MODE_ALL 1042
#define IDC_WATCH_MODE_CHOSEN 1043
#define IDC_WATCH_MEMBERS 1044
#define IDC_WATCH_OWN_GROUP 1045
#define IDC_WATCH_LIST 1046
#define IDC_WATCH_LIST_LABEL 1047
#define IDC_WATCH_TOGGLE 1049
#define IDC_WATCH_NONE_ALLOWED 1050
#define IDS_WATCH_COL_ALLOWED 57351
#define IDS_WATCH_COL_NAME 57352
#define IDS_WATCH_COL_NICK 57353
#define IDS_WATCH_COL_MEMBER 57354 /* also a member's mark in the list */
#define IDS_WATCH_COL_GROUP 57355
#define IDS_WATCH_NOT_ALLOWED 57356
#define IDS_WATCH_ALLOWED 57357
#define IDS_WATCH_KEEP_MEMBERS 57358
#define IDS_WATCH_KEEP_GROUP 57359

#endif
